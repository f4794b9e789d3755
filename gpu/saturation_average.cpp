/*
 * Applies one device function over and over, each pass after the first reading what the pass
 * before left in the destination. The source is read by the first pass only. The passes must run
 * in order, and write_unaliased supplies a scratch target whenever input and destination are the
 * same texture.
 */
#include "gpu/saturation_average.h"

#include <stdexcept>

#include "gpu/command_encoder.h"
#include "gpu/function.h"
#include "gpu/scratch.h"

namespace vantrell {

SaturationAverage::SaturationAverage(QueueHandle queue, Texture source, Texture destination,
                                     std::uint64_t radius, std::uint64_t iterations,
                                     bool wait_completed, std::string library_path)
    : Kernel(queue, "kernel_saturation_average", std::move(source), std::move(destination),
             wait_completed, std::move(library_path)),
      radius_(radius),
      iterations_(iterations) {}

void SaturationAverage::process() {
  const Texture source = get_source();
  const Texture destination = get_destination();
  if (!source || !destination) {
    throw std::runtime_error("kernel_saturation_average: a source and a destination are needed");
  }
  const Function function(get_command_queue(), get_kernel_name(), get_wait_completed(),
                          get_library_path());
  Texture input = source;
  // An iteration count of 0 still runs one pass, so the destination is written. With 3, pass one
  // reads the source and passes two and three read the destination.
  for (std::uint64_t i = 0; i < (iterations_ > 0 ? iterations_ : 1); ++i) {
    write_unaliased(*this, get_library_path(), destination, {input}, [&](const Texture& target) {
      function.execute([&](CommandEncoder& encoder) {
        encoder.set_texture(*input, 0);
        encoder.set_texture(*target, 1);
        encoder.set_int(static_cast<std::int32_t>(radius_), 2);
        return target->size();
      });
    });
    input = destination;
  }
}

}  // namespace vantrell
