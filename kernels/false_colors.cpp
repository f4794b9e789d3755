/*
 * Recolours a frame through a palette and, when the scale is enabled, lays two legend images over
 * it. The class itself is the overlay of the ramp, and it owns a second overlay for the scale and
 * a kernel for the recolouring. Both legends are chosen by the destination's width and fitted
 * again at each run.
 */
#include "kernels/false_colors.h"

#include "gpu/arg_list.h"
#include "state/host_settings.h"

namespace vantrell {
namespace {

// The legend's mirroring from the process-wide overlay kind: 999 left-right, 1000
// top-bottom.
OverlayKernel::Options legend_options() {
  const std::int32_t kind = get_overlay_kind();
  return {1.0f, kind == 999, kind == 1000};
}

// Built on first use and then shared by every kernel, each of which makes its own buffer from it.
const std::vector<float>& flat_palette() {
  static const std::vector<float> palette = make_false_color_palette();
  return palette;
}

}  // namespace

std::vector<float> make_false_color_palette() {
  std::vector<float> flat;
  for (const math::float3& entry : false_color_palette) {
    flat.insert(flat.end(), {entry.x(), entry.y(), entry.z()});
  }
  return flat;
}

FalseColorsKernel::Legends FalseColorsKernel::process_legends() {
  return {&overlay::false_color_gradient_image::instance(),
          &overlay::false_color_scale_image::instance()};
}

int FalseColorsKernel::resolution_index(const Texture& texture) {
  const std::uint64_t width = texture ? texture->get_width() : 0;
  // Both limits are exclusive: a width of 4096 gives 1 and 4097 gives 2, while a missing texture
  // counts as width 0 and gives 0.
  if (width > 4096) return 2;
  if (width > 1024) return 1;
  return 0;
}

FalseColorsKernel::FalseColorsKernel(QueueHandle queue, bool scale_enabled, Texture source,
                                     Texture destination, bool wait_completed,
                                     std::string library_path, Legends legends)
    : OverlayKernel(queue, source, destination, {}, legend_options(), kLegendInterpolation,
                    wait_completed, library_path),
      false_color_kernel_(std::make_shared<Kernel>(queue, kColorName, destination, destination,
                                                   wait_completed, library_path)),
      scale_overlay_(std::make_shared<OverlayKernel>(queue, destination, destination, Texture{},
                                                     legend_options(), kLegendInterpolation,
                                                     wait_completed, library_path)),
      scale_enabled_(scale_enabled),
      legends_(legends) {
  const std::vector<float>& palette = flat_palette();
  color_map_ = MemoryHolder::Make(queue, palette.data(), palette.size() * sizeof(float));
  levels_ = kLevels;
  false_color_kernel_->set_setup_callback([this](CommandEncoder& encoder) {
    ArgList(encoder, 2).buffer(color_map_).i32(levels_);
  });
  // The base constructor stored the destination without reaching this class's override, so it is
  // set again here to fit the legends, now that the members they need exist.
  if (get_destination()) set_destination(get_destination());
}

FalseColorsKernel::~FalseColorsKernel() = default;

void FalseColorsKernel::set_destination(Texture destination) {
  OverlayKernel::set_destination(std::move(destination));
  // With the scale off, no legend image is requested.
  if (scale_enabled_) fit_legends();
}

void FalseColorsKernel::fit_legends() {
  const Texture destination = get_destination();
  const QueueHandle queue = get_command_queue();
  const int index = resolution_index(destination);
  set_overlay(legends_.ramp->get(queue, index));
  scale_overlay_->set_destination(destination);
  scale_overlay_->set_overlay(legends_.scale->get(queue, index));
}

void FalseColorsKernel::process() {
  const Texture source = get_source();
  const Texture destination = get_destination();
  if (!scale_enabled_) {
    // Without legends a single pass goes straight from source to destination.
    false_color_kernel_->process(source, destination);
    return;
  }
  fit_legends();
  // The ramp is laid down first so that the next pass, which works in place on the destination,
  // recolours it together with the frame.
  OverlayKernel::process();
  false_color_kernel_->process(destination, destination);
  // Drawn last, the scale keeps its own colours; it is skipped when no fitted image is available.
  if (scale_overlay_->get_fitted_overlay()) scale_overlay_->process(destination, destination);
}

}  // namespace vantrell
