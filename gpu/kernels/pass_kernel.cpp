/*
 * Copies or box-averages one texture into another, skipping the launch when there is nothing to
 * change.
 */
#include "gpu/kernels/pass_kernel.h"

namespace vantrell {

PassKernel::PassKernel(QueueHandle queue, Texture source, Texture destination, bool wait_completed,
                       std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)) {}

void PassKernel::process() {
  // Two unset textures also compare equal, so the null test sends that case on to the base class.
  if (get_source() && get_source() == get_destination()) return;
  Kernel::process();
}

bool PassKernel::reads_neighbours() const {
  const Texture source = get_source();
  const Texture destination = get_destination();
  return source && destination && source->size() != destination->size();
}

}  // namespace vantrell
