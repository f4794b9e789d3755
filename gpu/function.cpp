/*
 * Launches a named device function through the installed back end, routing the caller's encoder
 * callback through the launch log. The wrapper captures that callback by reference, so it must run
 * before execute returns.
 */
#include "gpu/function.h"

#include "gpu/launch_log.h"

namespace vantrell {

Function::Function(QueueHandle queue, std::string kernel_name, bool wait_completed,
                   std::string library_path)
    : Command(queue, wait_completed),
      kernel_name_(std::move(kernel_name)),
      library_path_(std::move(library_path)) {}

void Function::execute(const EncoderCallback& encode) const {
  backend().launch(get_command_queue(), kernel_name_, library_path_, get_wait_completed(),
                   [&](CommandEncoder& encoder) {
                     return launch_log::encode_logged(kernel_name_, encode, encoder);
                   });
}

}  // namespace vantrell
