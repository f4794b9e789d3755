/*
 * Lays grain over a picture in two ways, both on top of a source softened into the destination
 * with a radius derived from the grain record. The film step first generates grain from the source
 * into a separate canvas texture and, after the softening, resamples that canvas onto the
 * destination; the scan step computes its grain directly over the softened picture. Both read a
 * Settings object that update() refreshes. The order of launches matters, because the last one
 * reads and writes the destination in place.
 */
#include "kernels/grain.h"

#include <algorithm>
#include <cmath>

#include "common/random.h"
#include "common/ranges.h"
#include "gpu/arg_list.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/optical_resolution.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/mask_placeholder.h"
#include "kernels/grain_canvas_cache.h"

namespace vantrell {
namespace {

float fraction(const states::BoundedValue& v) { return math::normalize({v.value, v.min, v.max}); }

float zone(const states::BoundedValue& v) { return math::zone_curve(fraction(v)); }

// q(x) = 0.05 + 0.7 x + 0.3 x^2, the film grain's softening curve.
float softening_curve(float x) { return 0.05f + 0.7f * x + 0.3f * x * x; }

// The zone overlay's arguments with the given amount.
grain::Overlay overlay_args(const states::Grain& grain, float amount) {
  // Fills the fields in declaration order, so reordering Overlay would silently swap arguments.
  // The amount goes in as given; callers apply the zone curve to it first.
  return {RangedValue::map(grain.scale), amount, zone(grain.shadows), zone(grain.midtones),
          zone(grain.highlights)};
}

bool positive_finite(float v) { return std::isfinite(v) && v > 0.0f; }

// The channel options of the optical-resolution softening: no transform on any channel.
const ChannelTransform kSofteningChannels{ChannelTransform::kLogLinear,
                                          {0.0f, 0.0f, 0.0f, 0.0f},
                                          {1.0f, 1.0f, 1.0f, 1.0f},
                                          {0, 0, 0, 0},
                                          ChannelTransform::kNone,
                                          true,
                                          true};

// Softens `source` into `destination` with radius r on the kernel's queue: a fast blur for
// resolution types other than 0, the optical resolution for 0.
void soften(const Kernel& kernel, std::int32_t resolution_type, float r, const Texture& source,
            const Texture& destination) {
  if (resolution_type != 0) {
    FastBlur(kernel.get_command_queue(), source, destination, r, 0, kernel.get_wait_completed(),
             kernel.get_library_path())
        .process();
    return;
  }
  OpticalResolution(kernel.get_command_queue(), {r, r, r}, kSofteningChannels, 0,
                    kernel.get_wait_completed(), kernel.get_library_path())
      .process(source, destination);
}

}  // namespace

namespace grain {

FilmGrainGenerator::Options generator_options(const states::Grain& grain) {
  FilmGrainGenerator::Options options;
  options.is_clustered = 1;
  options.cluster_size = grain.cluster_size;
  // The scan grain takes just the cluster size, colour fields and rotation from these options, so
  // this clamp affects the film grain alone: a scale of 2.0 generates at 1.4, while
  // softening_radius() still works from the unclamped value.
  options.scale = std::clamp(grain.scale.value, 0.5f, 1.4f);
  options.colored = 1;
  options.color = grain.is_colored ? fraction(grain.color) : 1.0f;
  options.rotation = grain.rotation;
  options.is_8bit = false;
  return options;
}

float canvas_ratio(const states::CanvasSize& canvas, std::uint64_t width, std::uint64_t height,
                   const Viewport* viewport) {
  if (!positive_finite(canvas.width) || !positive_finite(canvas.height) || width == 0 ||
      height == 0) {
    return 1.0f;
  }
  const float a = viewport ? viewport->size.x() : 1.0f;
  const float b = viewport ? viewport->size.y() : 1.0f;
  // A 3840x2160 canvas on a 1920x1080 destination gives max(2, 2) = 2; a viewport of (0.5, 0.5)
  // halves that to 1. fmax drops a NaN from one side, and the check below catches the case where
  // both are NaN.
  const float ratio = std::fmax(a * canvas.width / static_cast<float>(width),
                                b * canvas.height / static_cast<float>(height));
  return positive_finite(ratio) ? ratio : 1.0f;
}

float softening_radius(const states::Grain& grain, float ratio, float k, float curve_of_amount) {
  const float x_scale =
      math::normalize({grain.scale.value, grain.scale.in_min, grain.scale.in_max});
  const float resolution = RangedValue::map(grain.resolution_factor);
  // The ratio divides, so a canvas finer than the destination gets a smaller radius: x_scale 0.5,
  // resolution 2 and ratio 2 give 0.5, and k = 1.6 with a curve value of 1 makes it 0.8. With 0 as
  // its first argument, std::max also turns a NaN into 0.
  return std::max(0.0f, x_scale * resolution / ratio) * k * curve_of_amount;
}

// The canvas size is read only here; update() leaves it alone, so another canvas size takes effect
// only through a newly constructed kernel.
Settings::Settings(const State& initial) : canvas_size(initial.grain_options.canvas_size) {
  update(initial);
}

void Settings::update(const State& new_state) {
  state = new_state;
  generator_options = grain::generator_options(state.grain_options);
}

}  // namespace grain

// ---- Film grain -----------------------------------------------------------------------

FilmGrainKernel::FilmGrainKernel(QueueHandle queue, const State& state, Texture source,
                                 Texture destination, bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      settings_(state) {}

FilmGrainKernel::Plan FilmGrainKernel::plan(const states::Grain& grain,
                                            const states::CanvasSize& canvas, std::uint64_t width,
                                            std::uint64_t height, const Viewport* viewport,
                                            const LaunchSize& max_2d) {
  Plan p;
  p.ratio = grain::canvas_ratio(canvas, width, height, viewport);
  const float k = grain.resolution_type == 1 ? 1.2f : 1.6f;
  // The softening curve starts at 0.05, so an amount fraction of 0 still leaves a small radius
  // when the other factors are positive; at 0.5 it gives 0.05 + 0.35 + 0.075 = 0.475.
  p.radius = grain::softening_radius(grain, p.ratio, k, softening_curve(fraction(grain.amount)));
  const auto side = [&](std::uint64_t size, std::size_t max) {
    // The fraction is cut off: 1001 pixels at a ratio of 0.5 become 500. The clamp keeps at least
    // one pixel, and raising a zero device maximum to 1 keeps its bounds in order, which
    // std::clamp requires.
    const auto scaled = static_cast<std::uint64_t>(static_cast<float>(size) * p.ratio);
    return std::clamp<std::uint64_t>(scaled, 1, std::max<std::uint64_t>(max, 1));
  };
  p.grain_width = side(width, max_2d.width);
  p.grain_height = side(height, max_2d.height);
  return p;
}

std::vector<Texture> FilmGrainKernel::get_extra_inputs() const {
  if (!overscan_mask_) return {};
  return {overscan_mask_};
}

void FilmGrainKernel::process() {
  const Texture source = get_source();
  const Texture destination = get_destination();
  if (!source || !destination) return;
  const ViewportPtr viewport = get_aux_texture();
  const states::Grain& record = settings_.state.grain_options;
  const Plan p = plan(record, settings_.canvas_size, destination->get_width(),
                      destination->get_height(), viewport.get(), get_max_texture_size(kTexture2D));
  // The grain is generated from the source before the destination is written, so a run in
  // place reads the same luma as one into another texture.
  TextureDesc desc = destination->get_desc();
  desc.width = p.grain_width;
  desc.height = p.grain_height;
  desc.pixel_format = kDefault2DPixelFormat;
  desc.mem_flags = kMemWorkTexture;
  auto& canvases = impl::grain_canvas_cache::instance();
  Texture grain_texture = canvases.take(get_command_queue(), desc);
  FilmGrainGenerator::Options options = settings_.generator_options;
  // Replaces the stored false with what the canvas format says. The same flag picks the
  // resampler's device function below, so the two launches agree on the texel format.
  options.is_8bit = desc.pixel_format == kPixelUInt8;
  FilmGrainGenerator(get_command_queue(), options, source, grain_texture, get_wait_completed(),
                     get_library_path())
      .process();
  // Whichever branch runs, the destination must hold the picture before the resampler starts,
  // since that is the resampler's source. In place with a radius of 0 it already does, so nothing
  // is launched.
  if (p.radius > 0.0f) {
    soften(*this, record.resolution_type, p.radius, source, destination);
  } else if (source != destination) {
    PassKernel(get_command_queue(), source, destination, get_wait_completed(), get_library_path())
        .process();
  }
  impl::FilmGrainKernelImpl(get_command_queue(), settings_.state, options.is_8bit, destination,
                            grain_texture, overscan_mask_, get_wait_completed(), get_library_path())
      .process();
  // Returned only after the resampler's process() call, because the next take() on this queue may
  // hand the canvas out to be overwritten.
  canvases.give_back(std::move(grain_texture));
}

namespace impl {

FilmGrainKernelImpl::FilmGrainKernelImpl(QueueHandle queue, const State& state, bool is_8bit,
                                         Texture destination, Texture grain, Texture overscan_mask,
                                         bool wait_completed, std::string library_path)
    : Kernel(queue, is_8bit ? k8BitName : kName, destination, destination, wait_completed,
             std::move(library_path)),
      state_(state),
      grain_(std::move(grain)),
      overscan_mask_(std::move(overscan_mask)) {}

FilmGrainKernelImpl::Args FilmGrainKernelImpl::args(const states::Grain& grain) {
  return overlay_args(grain, zone(grain.amount));
}

void FilmGrainKernelImpl::setup(CommandEncoder& encoder) {
  // The kernel takes a mask texture as its last argument, so a null one is replaced before
  // binding. The placeholder stays in the member, and get_extra_inputs() returns it from then on.
  if (!overscan_mask_) overscan_mask_ = mask_placeholder(get_source());
  const Args a = args(state_.grain_options);
  ArgList(encoder, 2)
      .texture(grain_)
      .f32(a.scale)
      .f32(a.amount)
      .f32(a.shadows)
      .f32(a.midtones)
      .f32(a.highlights)
      .texture(overscan_mask_);
}

}  // namespace impl

// ---- Scan grain -----------------------------------------------------------------------

ScanGrainKernel::ScanGrainKernel(QueueHandle queue, const State& state, Texture source,
                                 Texture destination, bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      settings_(state) {}

ScanGrainKernel::Args ScanGrainKernel::args(const states::Grain& grain,
                                            const FilmGrainGenerator::Options& options,
                                            const states::CanvasSize& canvas, std::uint64_t width,
                                            std::uint64_t height) {
  const float ratio = grain::canvas_ratio(canvas, width, height);
  const float x_scale =
      math::normalize({grain.scale.value, grain.scale.in_min, grain.scale.in_max});
  // The larger side ratio wins: a 3840x1600 frame gives max(2, 1.48) = 2.
  const float frame =
      std::max(static_cast<float>(width) / 1920.0f, static_cast<float>(height) / 1080.0f);
  Args a;
  a.overlay = overlay_args(grain, zone(grain.amount) * 0.5f);
  // Replaces the scale that overlay_args() just set. With frame 2 and x_scale 0.5 it becomes 2 x
  // 0.5 x 2.4 = 2.4.
  a.overlay.scale = frame * x_scale * 2.4f;
  a.cluster_size = options.cluster_size;
  a.colored = options.colored;
  a.color = options.color;
  a.rotation = options.rotation;
  a.radius = grain::softening_radius(grain, ratio, 1.87f, zone(grain.amount));
  return a;
}

void ScanGrainKernel::process() {
  const Texture source = get_source();
  const Texture destination = get_destination();
  if (!source || !destination) return;
  const states::Grain& record = settings_.state.grain_options;
  const Args a = args(record, settings_.generator_options, settings_.canvas_size,
                      destination->get_width(), destination->get_height());
  soften(*this, record.resolution_type, a.radius, source, destination);
  // The destination is both input and output, so the softening has to come first even at radius 0,
  // or the grain would go over stale texels. The last argument is drawn anew for each launch, so
  // the grain can differ between frames with an unchanged record.
  launch(kName, destination, destination, [&](CommandEncoder& encoder) {
    ArgList(encoder, 2)
        .f32(a.overlay.scale)
        .f32(a.overlay.amount)
        .f32(a.overlay.shadows)
        .f32(a.overlay.midtones)
        .f32(a.overlay.highlights)
        .f32(a.cluster_size)
        .flag(a.colored != 0)
        .f32(a.color)
        .f32(a.rotation)
        .f32(random::engine(random::Stream::ScanGrain).uniform01());
  });
}

}  // namespace vantrell
