/*
 * Averages colours over a square window in two launches per repeat, feeding each result into the
 * next repeat.
 */
#include "gpu/kernels/saturation_average.h"

#include "gpu/arg_list.h"

namespace vantrell {

SaturationAverage::SaturationAverage(QueueHandle queue, Texture source, Texture destination,
                                     std::uint64_t radius, std::uint64_t iterations,
                                     bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      radius_(radius),
      iterations_(iterations) {}

void SaturationAverage::run(const Texture& target) {
  Texture input = get_source();
  const Texture sums = TextureHolder::Make(
      get_command_queue(), make_texture_desc_2d(input->get_width(), input->get_height(), kPixelFloatFull));
  const auto radius = static_cast<std::int32_t>(radius_);
  // An iteration count of 0 still runs once, so the target is always written.
  for (std::uint64_t i = 0; i < (iterations_ > 0 ? iterations_ : 1); ++i) {
    launch(kRowsName, input, sums, [&](CommandEncoder& encoder) { ArgList(encoder, 2).i32(radius); });
    // `input` is bound beside the sums because the column pass takes alpha from it.
    launch(kName, sums, target, [&](CommandEncoder& encoder) { ArgList(encoder, 2).i32(radius).texture(input); });
    // Moves on only after both launches have been given the old input; from here on the target is
    // blurred in place.
    input = target;
  }
}

}  // namespace vantrell
