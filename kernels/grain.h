#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "gpu/kernel.h"
#include "gpu/kernels/film_grain_generator.h"
#include "gpu/overscan_mask.h"
#include "gpu/viewport.h"
#include "state/state.h"

namespace vantrell {

// Values both grain steps derive from the grain record.
namespace grain {

// The generator options of the grain record: clustered and coloured always, the scale
// value clamped to [0.5, 1.4], the colour amount the fraction of `color` (1.0 with
// `is_colored` off); never 8-bit.
FilmGrainGenerator::Options generator_options(const states::Grain& grain);

// Canvas pixels per destination pixel: the NaN-aware max(a x canvas width / W, b x canvas
// height / H) for a viewport of size (a, b), or (1, 1). A canvas whose width or height is
// not a positive finite number, or a result that is not, gives 1.
float canvas_ratio(const states::CanvasSize& canvas, std::uint64_t width, std::uint64_t height,
                   const Viewport* viewport = nullptr);

// The softening radius max(0, x_scale x resolution / ratio) x k x curve(x_amount), where
// the film grain passes k = 1.2 or 1.6 by resolution type and its softening curve, the scan
// grain 1.87 and the zone curve.
float softening_radius(const states::Grain& grain, float ratio, float k, float curve_of_amount);

// The zone overlay's arguments: the grain scale, the amount and the zone-curve values of
// shadows, midtones and highlights.
struct Overlay {
  float scale = 1.0f;
  float amount = 0.0f;
  float shadows = 0.0f;
  float midtones = 0.0f;
  float highlights = 0.0f;
};

// What both grain steps keep: the state, the canvas size taken at construction, and the
// generator options of the last update.
struct Settings {
  explicit Settings(const State& state);
  void update(const State& state);

  State state;
  states::CanvasSize canvas_size;
  FilmGrainGenerator::Options generator_options;
};

}  // namespace grain

// The film grain step: softens the source to the film's resolution into the destination,
// generates grain on the film canvas (a texture of the canvas's pixel size at the frame's
// aspect, kept from frame to frame by impl::grain_canvas_cache) and resamples it onto the
// destination by luma zones ("kernel_film_grain_resampler").
class FilmGrainKernel : public Kernel, public OverscanMask {
 public:
  // The Kernel's own device function, which process() never launches.
  static constexpr const char* kName = "kernel_vantrell_pass";

  // What process() derives from the record and the destination.
  struct Plan {
    float ratio = 1.0f;
    float radius = 0.0f;
    std::uint64_t grain_width = 1;
    std::uint64_t grain_height = 1;
  };

  FilmGrainKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                  bool wait_completed = kDefaultWaitCompleted,
                  std::string library_path = kDefaultLibraryPath);

  void update(const State& state) { settings_.update(state); }
  void set_overscan_mask(Texture mask) { overscan_mask_ = std::move(mask); }
  const Texture& get_overscan_mask() const { return overscan_mask_; }

  // `max_2d` is the device's maximum 2D texture size, which caps the grain texture.
  static Plan plan(const states::Grain& grain, const states::CanvasSize& canvas,
                   std::uint64_t width, std::uint64_t height, const Viewport* viewport,
                   const LaunchSize& max_2d);

  using Kernel::process;
  // Generates the grain from the source, softens the source into the destination (copies
  // it when the radius is not positive) and resamples. Does nothing without a source or a
  // destination.
  void process() override;

  std::vector<Texture> get_extra_inputs() const override;
  bool reads_neighbours() const override { return true; }

  const grain::Settings& get_settings() const { return settings_; }

 private:
  grain::Settings settings_;
  Texture overscan_mask_;
};

namespace impl {

// The film grain resampler: the 3x3 box average of the grain texture at the pixel scaled by
// 1 / scale, times the overscan mask, overlaid by luma zones onto the destination in place.
// Four pixels along a row per work item.
// Without a mask it binds a 1x1 placeholder, made once and kept.
class FilmGrainKernelImpl : public Kernel {
 public:
  static constexpr const char* kName = "kernel_film_grain_resampler";
  // The 8-bit variant, which only the CUDA program holds.
  static constexpr const char* k8BitName = "kernel_film_grain_resampler_8bit";

  // Arguments 3 to 7.
  using Args = grain::Overlay;

  // The resampler reads the destination (which holds the softened image) at 0 and writes it
  // at 1, so both are the given destination.
  FilmGrainKernelImpl(QueueHandle queue, const State& state, bool is_8bit, Texture destination,
                      Texture grain, Texture overscan_mask,
                      bool wait_completed = kDefaultWaitCompleted,
                      std::string library_path = kDefaultLibraryPath);

  static Args args(const states::Grain& grain);
  void setup(CommandEncoder& encoder) override;

  std::vector<Texture> get_extra_inputs() const override { return {grain_, overscan_mask_}; }
  // Sampled around the pixel: the grain and the mask; the source only at the pixel, so the
  // resampler runs in place.
  bool reads_neighbours() const override { return true; }
  std::vector<Texture> get_neighbour_inputs() const override { return get_extra_inputs(); }
  int pixels_per_work_item() const override { return 4; }
  const Texture& get_overscan_mask() const { return overscan_mask_; }

 private:
  State state_;
  Texture grain_;
  Texture overscan_mask_;
};

}  // namespace impl

// The scan grain step: softens the source into the destination (always, a copy at radius
// 0), then computes procedural grain at frame resolution in place ("kernel_scan_grain"),
// its size following the frame's size relative to 1920x1080. Writes alpha 1.
class ScanGrainKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_scan_grain";

  // Arguments 2 to 10 (11, the timer, is drawn per launch), and the softening radius.
  struct Args {
    grain::Overlay overlay;
    float cluster_size = 0.0f;
    std::int32_t colored = 1;
    float color = 1.0f;
    float rotation = 0.0f;
    float radius = 0.0f;
  };

  ScanGrainKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                  bool wait_completed = kDefaultWaitCompleted,
                  std::string library_path = kDefaultLibraryPath);

  void update(const State& state) { settings_.update(state); }
  static Args args(const states::Grain& grain, const FilmGrainGenerator::Options& options,
                   const states::CanvasSize& canvas, std::uint64_t width, std::uint64_t height);

  using Kernel::process;
  void process() override;

  bool reads_neighbours() const override { return true; }
  const grain::Settings& get_settings() const { return settings_; }

 private:
  grain::Settings settings_;
};

}  // namespace vantrell
