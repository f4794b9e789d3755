/*
 * Ties the class to the kernel named kName by forwarding its arguments to the Kernel constructor.
 */
#include "kernels/pass_kernel.h"

namespace vantrell {

PassKernel::PassKernel(QueueHandle queue, Texture source, Texture destination, bool wait_completed,
                       std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)) {}

}  // namespace vantrell
