#pragma once

#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"

namespace vantrell {

// Erosion or dilation of the colour channels over a (2 size + 1)-texel square, as a
// horizontal pass into a temporary texture and a vertical pass into the destination,
// repeated `iterations` times (each repeat starts from the destination). Source and
// destination may be the same texture. Size or iterations 0 copy the source.
class MorphologyKernel : public Kernel {
 public:
  MorphologyKernel(QueueHandle queue, std::string kernel_name, Texture source,
                   Texture destination, int size, int iterations, bool wait_completed,
                   std::string library_path);

  using Kernel::process;
  void process() override;

  int get_size() const { return size_; }
  int get_iterations() const { return iterations_; }

 private:
  int size_;
  int iterations_;
};

// "kernel_erode": the minimum.
class ErodeKernel : public MorphologyKernel {
 public:
  ErodeKernel(QueueHandle queue, Texture source, Texture destination, int size, int iterations,
              bool wait_completed = kDefaultWaitCompleted,
              std::string library_path = kDefaultLibraryPath);
};

// "kernel_dilate": the maximum.
class DilateKernel : public MorphologyKernel {
 public:
  DilateKernel(QueueHandle queue, Texture source, Texture destination, int size, int iterations,
               bool wait_completed = kDefaultWaitCompleted,
               std::string library_path = kDefaultLibraryPath);
};

}  // namespace vantrell
