#include "gpu/kernels/saturation_average.h"

#include "gpu/arg_list.h"
#include "gpu/scratch.h"

namespace vantrell {

SaturationAverage::SaturationAverage(QueueHandle queue, Texture source, Texture destination,
                                     std::uint64_t radius, std::uint64_t iterations,
                                     bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      radius_(radius),
      iterations_(iterations) {}

void SaturationAverage::run(const Texture& target) {
  // Each repeat reads the previous result, which it must not overwrite while reading.
  Texture input = get_source();
  for (std::uint64_t i = 0; i < (iterations_ > 0 ? iterations_ : 1); ++i) {
    write_unaliased(*this, get_library_path(), target, {input}, [&](const Texture& out) {
      launch(kName, input, out, [&](CommandEncoder& encoder) {
        ArgList(encoder, 2).i32(static_cast<std::int32_t>(radius_));
      });
    });
    input = target;
  }
}

}  // namespace vantrell
