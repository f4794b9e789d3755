#pragma once

#include <cstdint>
#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"
#include "state/state.h"

namespace vantrell {

// Stretches the range between the expand record's black and white points and blends the
// result over the source (framework/shaders/shared/film_expand.h).
class FilmExpandKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_film_expand";

  // Arguments 2 to 5.
  struct Args {
    float black_point;
    float white_point;
    float impact;
    std::int32_t mode;
  };
  static Args args(const State& state);

  FilmExpandKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                   bool wait_completed = kDefaultWaitCompleted,
                   std::string library_path = kDefaultLibraryPath);
  ~FilmExpandKernel() override;

  void update(const State& state) { state_ = state; }
  void setup(CommandEncoder& encoder) override;
  bool requires_textures() const override { return true; }
  int pixels_per_work_item() const override { return 4; }

 private:
  State state_;
};

}  // namespace vantrell
