/*
 * Picks the device function once, at construction, from the 8-bit option, and computes a fresh
 * grain frame whenever a launch is set up.
 */
#include "gpu/kernels/film_grain_generator.h"

#include "common/random.h"
#include "gpu/arg_list.h"

namespace vantrell {

FilmGrainGenerator::FilmGrainGenerator(QueueHandle queue, const Options& options, Texture source,
                                       Texture destination, bool wait_completed,
                                       std::string library_path)
    : Kernel(queue,
             options.is_8bit ? k8BitName : kName,
             std::move(source), std::move(destination), wait_completed, std::move(library_path)),
      options_(options) {}

int FilmGrainGenerator::pixels_per_work_item() const { return VNTR_GRAIN_GENERATOR_RUN; }

// Depends on nothing but its arguments, so a fixed timer gives a repeatable frame.
VNTR_GrainFrame FilmGrainGenerator::frame(const Options& options, float timer) {
  return vntr_grain_frame(options.scale, options.rotation, options.is_clustered, options.cluster_size, timer,
                          options.colored, options.color);
}

// Each call advances the shared grain engine by one draw, so extra calls shift the timers of later
// launches.
void FilmGrainGenerator::setup(CommandEncoder& encoder) {
  ArgList(encoder, 2).record(frame(options_, random::engine(random::Stream::Grain).uniform01()));
}

}  // namespace vantrell
