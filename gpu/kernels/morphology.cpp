/*
 * Runs a square minimum or maximum as alternating row and column passes through one temporary,
 * which is reused by every repeat.
 */
#include "gpu/kernels/morphology.h"

#include "gpu/arg_list.h"
#include "gpu/scratch.h"

namespace vantrell {

MorphologyKernel::MorphologyKernel(QueueHandle queue, std::string kernel_name, Texture source,
                                   Texture destination, int size, int iterations,
                                   bool wait_completed, std::string library_path)
    : Kernel(queue, std::move(kernel_name), std::move(source), std::move(destination),
             wait_completed, std::move(library_path)),
      size_(size),
      iterations_(iterations) {}

void MorphologyKernel::run(const Texture& target) {
  const Texture source = get_source();
  // Nothing to grow or shrink: a copy suffices, and none is needed when both textures are the
  // same.
  if (size_ <= 0 || iterations_ <= 0) {
    if (source != target) copy_texture(*this, get_library_path(), source, target);
    return;
  }
  const Texture between = TextureHolder::Make(get_command_queue(), source->get_desc());
  const auto pass = [&](const Texture& in, const Texture& out, int vertical) {
    launch(get_kernel_name(), in, out,
           [&](CommandEncoder& encoder) { ArgList(encoder, 2).i32(size_).i32(vertical); });
  };
  for (int i = 0; i < iterations_; ++i) {
    // The first repeat reads the source and later ones the previous result. Neither pass reads the
    // texture it writes, so working in place is sound; 3 iterations make 6 launches.
    pass(i == 0 ? source : target, between, 0);
    pass(between, target, 1);
  }
}

}  // namespace vantrell
