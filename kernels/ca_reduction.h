#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/defaults.h"
#include "gpu/kernels/edges_detector.h"
#include "gpu/kernels/resample_kernel.h"
#include "kernels/work_textures.h"
#include "state/state.h"

namespace vantrell {

// The full-size pass (CAReductionKernel::kReductionName): four pixels along a row per work item.
class CAReductionPass : public Kernel {
 public:
  using Kernel::Kernel;
  int pixels_per_work_item() const override { return 4; }
};

// Chromatic-aberration reduction: on a reduced copy of the frame, the edges gated by the
// highlights form a mask of the aberration path ("kernel_ca_reduction_overlay"); at full
// resolution the source's Lab chroma moves toward a local neutral-weighted average along
// that path ("kernel_ca_reduction", shared/ca_reduction.h). Reads input.ca_reduction of its
// State copy. Every neighbour read of the source happens before the final pass, which
// reads only the texel it writes, so the destination may be the source.
class CAReductionKernel : public ResampleKernel {
 public:
  // The kernel's own function resamples the source into the working copy.
  static constexpr const char* kName = "kernel_bilinear";
  static constexpr const char* kPathName = "kernel_ca_reduction_overlay";
  static constexpr const char* kReductionName = "kernel_ca_reduction";
  // The highlights' Gaussian blur table accuracy and the edges detector's options.
  static constexpr float kHighlightsAccuracy = 0.001f;
  static constexpr EdgesDetector::Options kEdges{1.0f, 2.0f, 3.0f, 4.0f};

  struct Args {
    WorkingSize work;
    float blur_radius = 0.0f;            // the highlights' Gaussian blur
    float amount = 0.0f;                 // argument 4 of kPathName
    float details = 0.0f;                // argument 5 of kPathName
    std::uint64_t average_radius = 0;    // the SaturationAverage's first setting
  };

  static Args args(const states::CAReduction& options, const TextureDesc& source);
  // Whether the path is empty whatever the frame (amount or details 0): the step then copies
  // its source, or does nothing in place.
  static bool identity(const Args& a);

  CAReductionKernel(QueueHandle queue, const State& state, Texture source = {},
                    Texture destination = {}, bool wait_completed = kDefaultWaitCompleted,
                    std::string library_path = kDefaultLibraryPath);
  ~CAReductionKernel() override;

  void update(const State& state) { state_ = state; }

  Texture get_destination() const override { return final_destination_; }
  void set_destination(Texture destination) override {
    final_destination_ = std::move(destination);
  }
  // See the class comment.
  bool reads_neighbours() const override { return false; }

  using Kernel::process;
  void process() override;

 private:
  void prepare_textures();
  void release_textures();

  State state_;
  Texture final_destination_;
  Texture downscaled_;  // A
  Texture highlights_;  // B
  Texture ca_path_;     // C
  std::shared_ptr<Kernel> path_kernel_;
  std::shared_ptr<Kernel> reduction_kernel_;
  Args args_;  // of the current run
};

}  // namespace vantrell
