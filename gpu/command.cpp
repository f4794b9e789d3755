/*
 * Forwards the texture size query to the installed back end.
 */
#include "gpu/command.h"

#include "gpu/backend.h"

namespace vantrell {

LaunchSize Command::get_max_texture_size(int type) const {
  return backend().max_texture_size(queue_, type);
}

}  // namespace vantrell
