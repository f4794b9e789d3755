#pragma once

#include <array>
#include <memory>
#include <string>

#include "common/defaults.h"
#include "gpu/arg_list.h"
#include "gpu/kernels/blend_kernel.h"
#include "gpu/kernels/channel_transform.h"
#include "kernels/overscan_masked_effect.h"
#include "kernels/work_textures.h"

namespace vantrell {

// Halation: the bright parts of a reduced copy of the frame spread by a red-weighted
// log-domain blur and laid back over the full-resolution frame ("kernel_halation_layer",
// shared/halation.h). Reads halation_options of its State copy.
class HalationKernel : public OverscanMaskedEffect {
 public:
  // The kernel's own function resamples the source into the working copy.
  static constexpr const char* kName = "kernel_bilinear";
  static constexpr const char* kMaskName = "kernel_halation_mask";
  static constexpr const char* kContrastName = "kernel_halation_contrast";
  static constexpr const char* kLayerName = "kernel_halation_layer";

  // Arguments 5 to 13 of kLayerName ("threshold", "low", "high" and "power" are bound,
  // not read).
  struct LayerArgs {
    bool mask_mode = false;
    float impact = 0.0f;
    float threshold = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
    float scattering = 0.0f;
    float scattering_amp = 0.0f;
    float defringe = 0.0f;
    float power = 0.0f;
  };

  // What the passes receive for a source of the description.
  struct Args {
    WorkingSize work;
    float smoothness = 0.0f;  // opacity of both smoothing blends
    int dilation = 0;         // size of the mask's dilation
    std::array<float, 4> radius{};         // first blur pass (per channel)
    std::array<float, 4> second_radius{};  // last blur pass
    ChannelTransform first;
    ChannelTransform second;
    float low = 0.0f;   // arguments 2 and 3 of kMaskName and kContrastName
    float high = 0.0f;
    LayerArgs layer;
  };

  static Args args(const states::Halation& options, const TextureDesc& source);

  HalationKernel(QueueHandle queue, const State& state, Texture source = {},
                 Texture destination = {}, bool wait_completed = kDefaultWaitCompleted,
                 std::string library_path = kDefaultLibraryPath);
  ~HalationKernel() override;

  using Kernel::process;
  void process() override;
  // Every pass of process() but the layer: the working images the layer samples are then ready
  // until the next run or the kernel's end. Needs a source.
  void prepare();
  // Binds arguments 2 to 14 of kLayerName onwards from `args` (the working images, the layer's
  // values of the current run and the overscan mask).
  void bind_layer(ArgList& args);

 private:
  void release();

  Texture resampled_;  // R
  Texture mask_;       // M
  Texture halation_;   // W
  Args args_;  // of the current run
  std::shared_ptr<Kernel> layer_kernel_;
  std::shared_ptr<Kernel> mask_kernel_;
  std::shared_ptr<Kernel> contrast_kernel_;
  std::shared_ptr<BlendKernel> blend_kernel_;
};

}  // namespace vantrell
