#pragma once

#include <memory>
#include <string>

#include "common/defaults.h"
#include "gpu/arg_list.h"
#include "gpu/kernels/edges_detector.h"
#include "kernels/overscan_masked_effect.h"
#include "kernels/work_textures.h"

namespace vantrell {

// The inverse of an image ("kernel_glowReveresedEdges" with is_inverse 1), then blurred in
// place by a FastBlur of the radius.
class FilmBloomInverseMask : public Kernel {
 public:
  static constexpr const char* kName = "kernel_glowReveresedEdges";

  FilmBloomInverseMask(QueueHandle queue, float radius, Texture source = {},
                       Texture destination = {});

  float get_radius() const { return radius_; }

  using Kernel::process;
  void process() override;
  void setup(CommandEncoder& encoder) override;

 private:
  float radius_;
};

// The light sources of an image: the colour where its luma reaches `upper`, else dimmed by
// `falloff` ("kernel_glowUpperThreshold"); blurred by `diffusion`, brightened by
// 2^(2.5 brightness) ("kernel_glowBrightness") and weighted by the luma of its blurred
// inverse ("kernel_glowBlendInverseMask").
class FilmBloomEmitterKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_glowUpperThreshold";
  static constexpr const char* kBrightnessName = "kernel_glowBrightness";
  static constexpr const char* kInverseBlenderName = "kernel_glowBlendInverseMask";
  // Argument 2 of kBrightnessName is brightness x this.
  static constexpr float kBrightnessLevel = 2.5f;

  struct Options {
    float upper = 0.0f;
    float diffusion = 0.0f;
    float brightness = 0.0f;
    float inverse_radius = 0.0f;
    float falloff = 0.0f;
  };

  FilmBloomEmitterKernel(QueueHandle queue, const Options& options, Texture source = {},
                         Texture destination = {}, bool wait_completed = kDefaultWaitCompleted,
                         std::string library_path = kDefaultLibraryPath);

  const Options& get_options() const { return options_; }

  using Kernel::process;
  void process() override;
  void setup(CommandEncoder& encoder) override;

 private:
  Options options_;
  Texture inverse_;
  std::shared_ptr<FilmBloomInverseMask> inverse_mask_;
  std::shared_ptr<Kernel> brightness_kernel_;
  std::shared_ptr<Kernel> inverse_blender_;
};

// Film bloom: edges and light sources of a reduced copy of the frame, spread by a wide blur
// and laid over the full-resolution frame with impact, saturation and lights protection
// ("kernel_glowBlender", shared/bloom.h). Reads bloom_options of its State copy.
class FilmBloomKernel : public OverscanMaskedEffect {
 public:
  // The kernel's own function box-averages the source into the working copy.
  static constexpr const char* kName = "kernel_box_average";
  static constexpr const char* kMaskBlenderName = "kernel_glowMaskBlender";
  static constexpr const char* kGlowBlenderName = "kernel_glowBlender";

  // What the passes receive for a source of the description.
  struct Args {
    WorkingSize work;
    EdgesDetector::Options edges;
    FilmBloomEmitterKernel::Options emitter;
    float wide_radius = 0.0f;  // the spreading FastBlur
    // Arguments 4 to 7 of kGlowBlenderName.
    bool mask_mode = false;
    float lights_mask_level = 0.0f;
    float impact = 0.0f;
    float saturation = 0.0f;
  };

  static Args args(const states::Bloom& options, const TextureDesc& source);

  FilmBloomKernel(QueueHandle queue, const State& state, Texture source = {},
                  Texture destination = {}, bool wait_completed = kDefaultWaitCompleted,
                  std::string library_path = kDefaultLibraryPath);
  ~FilmBloomKernel() override;

  using Kernel::process;
  void process() override;
  // Every pass of process() but the glow blender: the images it samples are then ready until
  // the next run or the kernel's end. Needs a source.
  void prepare();
  // Binds from `args` the spread glow B (the blender's argument 0), then its arguments 2 to 8
  // of the current run.
  void bind_blend(ArgList& args);

 private:
  void release();
  // Arguments 2 to 8 of kGlowBlenderName.
  void bind_blender_args(ArgList& args);

  Texture resampled_;  // R
  Texture blurred_;    // B
  Texture edges_;      // E
  Texture glow_;       // G
  Args args_;  // of the current run
  std::shared_ptr<Kernel> mask_blender_;
  std::shared_ptr<Kernel> glow_blender_;
};

}  // namespace vantrell
