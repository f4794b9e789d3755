/*
 * Turns the film_compression record into the kernel's per-frame data: args maps the settings,
 * frame packs them through the shared shader header, and setup binds the result as argument 2 from
 * the record last copied.
 */
#include "kernels/film_compression.h"

#include "gpu/arg_list.h"

namespace vantrell {

FilmCompression::Args FilmCompression::args(const states::FilmCompression& record) {
  // white_point skips RangedValue::map and is divided by 100 instead, so a value of 50 arrives as
  // 0.5.
  return {RangedValue::map(record.impact), RangedValue::map(record.range),
          record.white_point.value / 100.0f, RangedValue::map(record.color_density)};
}

VNTR_FilmCompressionFrame FilmCompression::frame(const Args& a) {
  return vntr_film_compression_frame(a.highlights_tone, a.highlights_threshold, a.white_point,
                                     a.preserve_saturation);
}

FilmCompression::FilmCompression(QueueHandle queue, const State& state, Texture source,
                                 Texture destination, bool wait_completed,
                                 std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state.film_compression) {}

FilmCompression::~FilmCompression() = default;

void FilmCompression::setup(CommandEncoder& encoder) {
  ArgList(encoder, 2).record(frame(args(state_)));
}

}  // namespace vantrell
