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

  // Size or iterations 0 are a texel copy.
  bool reads_neighbours() const override { return size_ > 0 && iterations_ > 0; }
  bool requires_textures() const override { return true; }

  int get_size() const { return size_; }
  int get_iterations() const { return iterations_; }

 protected:
  void run(const Texture& target) override;

 private:
  int size_;
  int iterations_;
};

inline constexpr char kErodeName[] = "kernel_erode";    // the minimum
inline constexpr char kDilateName[] = "kernel_dilate";  // the maximum

// A morphology kernel of one device function.
template <const char* Name>
class MorphologyFunction : public MorphologyKernel {
 public:
  static constexpr const char* kName = Name;

  MorphologyFunction(QueueHandle queue, Texture source, Texture destination, int size,
                     int iterations, bool wait_completed = kDefaultWaitCompleted,
                     std::string library_path = kDefaultLibraryPath)
      : MorphologyKernel(queue, kName, std::move(source), std::move(destination), size,
                         iterations, wait_completed, std::move(library_path)) {}
};

using ErodeKernel = MorphologyFunction<kErodeName>;
using DilateKernel = MorphologyFunction<kDilateName>;

}  // namespace vantrell
