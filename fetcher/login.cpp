#include "common/log.h"
#include "fetcher/state.h"

namespace vantrell::platform::fetcher {

void state::login() const {
  const managers_t m = managers();
  if (!m.film || !m.print || !m.camera) {
    publish_error(Error(500, "Update manager has been failed"));
    return;
  }
}

}  // namespace vantrell::platform::fetcher
