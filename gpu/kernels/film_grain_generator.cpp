#include "gpu/kernels/film_grain_generator.h"

#include "common/random.h"
#include "framework/shaders/shared/grain_noise.h"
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

void FilmGrainGenerator::setup(CommandEncoder& encoder) {
  ArgList(encoder, 2)
      .flag(options_.is_clustered != 0)
      .f32(options_.cluster_size)
      .f32(options_.scale)
      .flag(options_.colored != 0)
      .f32(options_.color)
      .f32(options_.rotation)
      .f32(random::engine(random::Stream::Grain).uniform01());
}

}  // namespace vantrell
