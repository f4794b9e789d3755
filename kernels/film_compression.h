#pragma once

#include <string>

#include "common/defaults.h"
#include "framework/shaders/shared/film_compression.h"
#include "gpu/kernel.h"
#include "state/state.h"

namespace vantrell {

// The film negative's highlight roll-off (framework/shaders/shared/film_compression.h), from
// the state's film_compression record. Writes alpha 1; four pixels per work item.
class FilmCompression : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_film_compression";

  // The settings; argument 2 is their per-frame record, frame(args(record)).
  struct Args {
    float highlights_tone;
    float highlights_threshold;
    float white_point;
    float preserve_saturation;
  };
  static Args args(const states::FilmCompression& record);
  static VNTR_FilmCompressionFrame frame(const Args& a);

  FilmCompression(QueueHandle queue, const State& state, Texture source, Texture destination,
                  bool wait_completed = kDefaultWaitCompleted,
                  std::string library_path = kDefaultLibraryPath);
  ~FilmCompression() override;

  // Copies the state's film_compression record.
  void update(const State& state) { state_ = state.film_compression; }
  void setup(CommandEncoder& encoder) override;
  bool requires_textures() const override { return true; }
  int pixels_per_work_item() const override { return 4; }

 private:
  states::FilmCompression state_;
};

}  // namespace vantrell
