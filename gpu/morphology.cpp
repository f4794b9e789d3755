/*
 * Runs an erosion or dilation as alternating horizontal and vertical launches of one device
 * function, whose name the two subclasses supply. Missing textures are rejected first, parameters
 * that ask for no filtering end in a plain copy, and otherwise the image moves back and forth
 * between one temporary texture and the destination.
 */
#include "gpu/morphology.h"

#include <stdexcept>

#include "gpu/command_encoder.h"
#include "gpu/function.h"
#include "gpu/scratch.h"

namespace vantrell {

MorphologyKernel::MorphologyKernel(QueueHandle queue, std::string kernel_name, Texture source,
                                   Texture destination, int size, int iterations,
                                   bool wait_completed, std::string library_path)
    : Kernel(queue, std::move(kernel_name), std::move(source), std::move(destination),
             wait_completed, std::move(library_path)),
      size_(size),
      iterations_(iterations) {}

void MorphologyKernel::process() {
  const Texture source = get_source();
  const Texture destination = get_destination();
  if (!source || !destination) {
    throw std::runtime_error(get_kernel_name() + ": a source and a destination are needed");
  }
  // Negative values count as zero here. With the same texture on both sides the result is already
  // in place, so nothing is launched.
  if (size_ <= 0 || iterations_ <= 0) {
    if (source != destination) copy_texture(*this, get_library_path(), source, destination);
    return;
  }
  // Each pass needs an input distinct from its output. This one texture, shaped like the source,
  // provides that for all iterations, even when source and destination are the same.
  const Texture between = TextureHolder::Make(get_command_queue(), source->get_desc());
  const Function function(get_command_queue(), get_kernel_name(), get_wait_completed(),
                          get_library_path());
  const auto pass = [&](const Texture& in, const Texture& out, int vertical) {
    function.execute([&](CommandEncoder& encoder) {
      encoder.set_texture(*in, 0);
      encoder.set_texture(*out, 1);
      encoder.set_int(size_, 2);
      encoder.set_int(vertical, 3);
      return out->size();
    });
  };
  for (int i = 0; i < iterations_; ++i) {
    // The source is read only by the very first pass. Two iterations make four launches: source to
    // between, between to destination, destination to between, between to destination.
    pass(i == 0 ? source : destination, between, 0);
    pass(between, destination, 1);
  }
}

ErodeKernel::ErodeKernel(QueueHandle queue, Texture source, Texture destination, int size,
                         int iterations, bool wait_completed, std::string library_path)
    : MorphologyKernel(queue, "kernel_erode", std::move(source), std::move(destination), size,
                       iterations, wait_completed, std::move(library_path)) {}

DilateKernel::DilateKernel(QueueHandle queue, Texture source, Texture destination, int size,
                           int iterations, bool wait_completed, std::string library_path)
    : MorphologyKernel(queue, "kernel_dilate", std::move(source), std::move(destination), size,
                       iterations, wait_completed, std::move(library_path)) {}

}  // namespace vantrell
