#include "kernels/film_compression.h"

#include "gpu/arg_list.h"

namespace vantrell {

FilmCompression::Args FilmCompression::args(const states::FilmCompression& record) {
  return {RangedValue::map(record.impact), RangedValue::map(record.range),
          record.white_point.value / 100.0f, RangedValue::map(record.color_density)};
}

FilmCompression::FilmCompression(QueueHandle queue, const State& state, Texture source,
                                 Texture destination, bool wait_completed,
                                 std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state.film_compression) {}

FilmCompression::~FilmCompression() = default;

void FilmCompression::setup(CommandEncoder& encoder) {
  const Args a = args(state_);
  ArgList(encoder, 2)
      .f32(a.highlights_tone)
      .f32(a.highlights_threshold)
      .f32(a.white_point)
      .f32(a.preserve_saturation);
}

}  // namespace vantrell
