#pragma once

#include <cstdint>
#include <string>

#include "common/defaults.h"
#include "framework/shaders/shared/grain_noise.h"
#include "gpu/kernel.h"

namespace vantrell {

// Writes procedural grain into the destination, reading the source's luminance
// (kName, or k8BitName when `is_8bit`).
// Argument 2 is the frame of the options (frame()) with a timer drawn uniformly from [0, 1)
// for every launch from the process-wide grain engine (common/random.h, seedable for tests).
// A run of pixels along a row per work item (VNTR_GRAIN_GENERATOR_RUN).
class FilmGrainGenerator : public Kernel {
 public:
  static constexpr const char* kName = "kernel_film_grain_generator";
  // The 8-bit variant, which only the CUDA program holds.
  static constexpr const char* k8BitName = "kernel_film_grain_generator_8bit";

  struct Options {
    std::int32_t is_clustered = 1;
    float cluster_size = 0.0f;
    float scale = 1.0f;
    std::int32_t colored = 1;
    float color = 0.5f;
    float rotation = 0.0f;
    bool is_8bit = false;
  };

  FilmGrainGenerator(QueueHandle queue, const Options& options, Texture source,
                     Texture destination, bool wait_completed = kDefaultWaitCompleted,
                     std::string library_path = kDefaultLibraryPath);

  // What the options and a timer give every texel of the canvas.
  static VNTR_GrainFrame frame(const Options& options, float timer);

  void setup(CommandEncoder& encoder) override;
  int pixels_per_work_item() const override;
  const Options& get_options() const { return options_; }

 private:
  Options options_;
};

}  // namespace vantrell
