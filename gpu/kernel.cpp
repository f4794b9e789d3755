#include "gpu/kernel.h"

#include <stdexcept>

#include "gpu/command_encoder.h"
#include "gpu/function.h"

namespace vantrell {

Kernel::Kernel(QueueHandle queue, std::string kernel_name, Texture source, Texture destination,
               bool wait_completed, std::string library_path)
    : Command(queue, wait_completed),
      kernel_name_(std::move(kernel_name)),
      library_path_(std::move(library_path)),
      textures_(std::make_shared<Textures>(Textures{std::move(source), std::move(destination), {}})) {}

Kernel::Kernel(QueueHandle queue, std::string kernel_name, EncoderCallback setup_callback)
    : Kernel(queue, std::move(kernel_name)) {
  setup_callback_ = std::move(setup_callback);
}

Kernel::~Kernel() = default;

void Kernel::process(Texture source, Texture destination) {
  set_source(std::move(source));
  set_destination(std::move(destination));
  process();
}

void Kernel::process() {
  const Texture source = get_source();
  const Texture destination = get_destination();
  Function function(get_command_queue(), kernel_name_, get_wait_completed(), library_path_);
  function.execute([&](CommandEncoder& encoder) {
    int index = 0;
    if (source) encoder.set_texture(*source, index++);
    if (destination) encoder.set_texture(*destination, index);
    setup(encoder);
    if (destination) return destination->size();
    if (source) return source->size();
    return get_encoder_size();
  });
}

void Kernel::setup(CommandEncoder& encoder) {
  if (setup_callback_) setup_callback_(encoder);
}

LaunchSize Kernel::get_encoder_size() {
  throw std::runtime_error("get_encoder_size must be defined for kernel: " + kernel_name_);
}

}  // namespace vantrell
