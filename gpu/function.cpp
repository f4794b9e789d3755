#include "gpu/function.h"

namespace vantrell {

Function::Function(QueueHandle queue, std::string kernel_name, bool wait_completed,
                   std::string library_path)
    : Command(queue, wait_completed),
      kernel_name_(std::move(kernel_name)),
      library_path_(std::move(library_path)) {}

void Function::execute(const EncoderCallback& encode) const {
  backend().launch(get_command_queue(), kernel_name_, library_path_, get_wait_completed(), encode);
}

}  // namespace vantrell
