/*
 * Builds an edge image by chaining separate kernels, each run as soon as it is made: soften, take
 * edge magnitudes, blur, then resample if needed. Two temporaries of the source's format carry the
 * data between stages. The target is first written after the source has been read for the last
 * time, so the two may be one texture.
 */
#include "gpu/kernels/edges_detector.h"

#include "gpu/arg_list.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/resample_kernel.h"

namespace vantrell {

EdgesDetector::EdgesDetector(QueueHandle queue, const Options& options, Texture source,
                             Texture destination, bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      options_(options) {}

void EdgesDetector::run(const Texture& target) {
  const Texture source = get_source();
  const QueueHandle queue = get_command_queue();
  const Texture softened = TextureHolder::Make(queue, source->get_desc());
  const Texture edges = TextureHolder::Make(queue, source->get_desc());
  FastBlur(queue, source, softened, softening_radius(), 0, get_wait_completed(), get_library_path())
      .process();
  launch(kName, softened, edges, [&](CommandEncoder& encoder) {
    // Argument numbering continues at 2, after the two textures.
    ArgList(encoder, 2).f32(options_.edge_width).f32(options_.edge_strength);
  });
  // A target of the source's size receives the blur itself (the resampling would copy it).
  const bool same_size = target->get_width() == source->get_width() && target->get_height() == source->get_height();
  // With differing sizes this blurs `edges` in place, which FastBlur allows, and leaves the resize
  // to the bilinear mode 0 below.
  FastBlur(queue, edges, same_size ? target : edges, options_.edge_radius, 0, get_wait_completed(),
           get_library_path())
      .process();
  if (!same_size) ResampleKernel(queue, edges, target, 0, get_wait_completed(), get_library_path()).process();
}

}  // namespace vantrell
