/*
 * Runs one of two film grain kernels, picked by is_8bit at construction, and binds the grain
 * options from index 2 upwards. Both variants get the same argument list, so their parameters must
 * stay in step with setup.
 */
#include "gpu/film_grain_generator.h"

#include "common/random.h"
#include "gpu/command_encoder.h"

namespace vantrell {

FilmGrainGenerator::FilmGrainGenerator(QueueHandle queue, const Options& options, Texture source,
                                       Texture destination, bool wait_completed,
                                       std::string library_path)
    : Kernel(queue,
             options.is_8bit ? "kernel_film_grain_generator_8bit" : "kernel_film_grain_generator",
             std::move(source), std::move(destination), wait_completed, std::move(library_path)),
      options_(options) {}

void FilmGrainGenerator::setup(CommandEncoder& encoder) {
  encoder.set_bool(options_.is_clustered != 0, 2);
  encoder.set_float(options_.cluster_size, 3);
  encoder.set_float(options_.scale, 4);
  encoder.set_bool(options_.colored != 0, 5);
  encoder.set_float(options_.color, 6);
  encoder.set_float(options_.rotation, 7);
  // Drawn anew on every setup, so equal options can still bind different values.
  encoder.set_float(random::engine(random::Stream::Grain).uniform01(), 8);
}

}  // namespace vantrell
