#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "common/vector_types.h"
#include "gpu/memory_holder.h"
#include "kernels/overlay.h"
#include "kernels/overlay_image_cache.h"

namespace vantrell {

// The 16 zone colours of the false-colour view, darkest zone first
// (framework/shaders/shared/false_colors.h picks the entry).
inline constexpr std::array<math::float3, 16> false_color_palette{{
    {0.28f, 0.16f, 0.31f}, {0.16f, 0.36f, 0.53f}, {0.22f, 0.48f, 0.61f}, {0.30f, 0.59f, 0.65f},
    {0.42f, 0.60f, 0.63f}, {0.51f, 0.55f, 0.48f}, {0.48f, 0.70f, 0.35f}, {0.59f, 0.64f, 0.59f},
    {0.84f, 0.53f, 0.50f}, {0.87f, 0.66f, 0.64f}, {0.85f, 0.86f, 0.78f}, {0.95f, 0.93f, 0.52f},
    {1.00f, 0.97f, 0.33f}, {0.95f, 0.65f, 0.23f}, {0.93f, 0.27f, 0.18f}, {0.80f, 0.10f, 0.05f},
}};

// The palette as 48 floats: red, green, blue of entry 0, then of entry 1, ...
std::vector<float> make_false_color_palette();

// The exposure view: every pixel takes the palette colour of its luma zone. With the legend
// on, the grey ramp is laid over the picture first (so it comes out in every zone colour)
// and the scale panel after the colouring. The kernel itself lays the ramp.
class FalseColorsKernel : public OverlayKernel {
 public:
  static constexpr const char* kColorName = "kernel_falseColor";
  static constexpr std::int32_t kLevels = static_cast<std::int32_t>(false_color_palette.size());
  // ResampleKernel's bicubic mode fits the legends.
  static constexpr int kLegendInterpolation = 1;

  // Where the two legend images come from.
  struct Legends {
    overlay::image_cache* ramp;
    overlay::image_cache* scale;
  };
  // The process-wide legend caches.
  static Legends process_legends();

  // The legend table entry of a destination: 2 above 4096 pixels wide, 1 above 1024, else 0.
  static int resolution_index(const Texture& texture);

  FalseColorsKernel(QueueHandle queue, bool scale_enabled = true, Texture source = {},
                    Texture destination = {}, bool wait_completed = kDefaultWaitCompleted,
                    std::string library_path = kDefaultLibraryPath,
                    Legends legends = process_legends());
  ~FalseColorsKernel() override;

  void set_scale_enabled(bool enabled) { scale_enabled_ = enabled; }
  // Stores the destination and, with the legend on, fits both legends to it.
  void set_destination(Texture destination) override;

  using OverlayKernel::process;
  void process() override;

  const OverlayKernel& scale_overlay() const { return *scale_overlay_; }

 private:
  // Takes the legends of the destination's resolution from the caches and fits them; a
  // legend already fitted to this size is kept.
  void fit_legends();

  Buffer color_map_;
  std::int32_t levels_;
  std::shared_ptr<Kernel> false_color_kernel_;
  std::shared_ptr<OverlayKernel> scale_overlay_;
  bool scale_enabled_;
  Legends legends_;
};

}  // namespace vantrell
