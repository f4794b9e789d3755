/*
 * Draws the edges of a source texture into a destination in four steps: blur the source, take its
 * derivative, blur the result, then resample it into the destination. Each step reads what the one
 * before wrote, so their order is fixed.
 */
#include "gpu/edges_detector.h"

#include <stdexcept>

#include "gpu/command_encoder.h"
#include "gpu/fast_blur.h"
#include "gpu/resample_kernel.h"

namespace vantrell {

EdgesDetector::EdgesDetector(QueueHandle queue, const Options& options, Texture source,
                             Texture destination, bool wait_completed, std::string library_path)
    : Kernel(queue, "kernel_derivative_edges", std::move(source), std::move(destination),
             wait_completed, std::move(library_path)),
      options_(options) {}

void EdgesDetector::process() {
  const Texture source = get_source();
  const Texture destination = get_destination();
  if (!source || !destination) {
    throw std::runtime_error("kernel_derivative_edges: a source and a destination are needed");
  }
  const QueueHandle queue = get_command_queue();
  // Both work textures copy the source's description, which leaves any difference from the
  // destination to the final resample.
  const Texture softened = TextureHolder::Make(queue, source->get_desc());
  const Texture edges = TextureHolder::Make(queue, source->get_desc());
  // This blur goes to its own texture, so the caller's source is left unchanged.
  FastBlur(queue, source, softened, softening_radius(), 0, get_wait_completed(), get_library_path())
      .process();
  Kernel derivative(queue, get_kernel_name(), softened, edges, get_wait_completed(),
                    get_library_path());
  derivative.set_setup_callback([&](CommandEncoder& encoder) {
    encoder.set_float(options_.edge_width, 2);
    encoder.set_float(options_.edge_strength, 3);
    return LaunchSize{};
  });
  derivative.process();
  // Source and destination are the same texture here, so the blurred edges replace the raw ones.
  FastBlur(queue, edges, edges, options_.edge_radius, 0, get_wait_completed(), get_library_path())
      .process();
  ResampleKernel(queue, edges, destination, 0, get_wait_completed(), get_library_path()).process();
}

}  // namespace vantrell
