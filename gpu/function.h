#pragma once

#include <string>

#include "gpu/backend.h"
#include "gpu/command.h"

namespace vantrell {

// One named device function of the GPU program.
class Function : public Command {
 public:
  Function(QueueHandle queue, std::string kernel_name, bool wait_completed,
           std::string library_path);

  // Runs the function once: `encode` binds every argument and returns the launch size.
  // Back-end failures are thrown as runtime errors.
  void execute(const EncoderCallback& encode) const;

  const std::string& get_kernel_name() const { return kernel_name_; }
  const std::string& get_library_path() const { return library_path_; }

 private:
  std::string kernel_name_;
  std::string library_path_;
};

}  // namespace vantrell
