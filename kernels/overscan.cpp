/*
 * Fits the picture into a film gate on the GPU and leaves the perforation mask for the mask hooks.
 * process() sets the source into a larger canvas when there is a viewport, turns it for the
 * vertical orientation, moves and scales it into `work` by overscan_placement's numbers, and lays
 * the gate layer over it. It then undoes the turn and the canvas in reverse order, for picture and
 * mask alike. A missing gate or layer leads to the fallback, which starts again from the original
 * source.
 */
#include "kernels/overscan.h"

#include <cmath>
#include <cstdint>

#include "gpu/arg_list.h"
#include "kernels/overscan_assembly.h"
#include "kernels/vignette.h"
#include "resources/gate_repository.h"

namespace vantrell {
namespace impl {

class OverscanKernelImpl {
 public:
  explicit OverscanKernelImpl(OverscanKernel* owner) : owner(owner) {}
  OverscanKernel* owner;
  // Set by update() and read by the next process(), so a kernel can be run again with other
  // settings.
  State state;
};

}  // namespace impl

namespace {

// Takes the description by value and changes only its size, so the canvas keeps the pixel format
// of the source.
TextureDesc sized(TextureDesc desc, std::uint64_t width, std::uint64_t height) {
  desc.width = width;
  desc.height = height;
  return desc;
}

// The pixel a placement offset falls in (the viewport overlay floors it), 0 left of the
// canvas.
std::uint64_t whole_pixels(float offset) {
  // Converting a negative float to an unsigned integer is undefined, hence the test first: 960.7
  // gives 960 and -3.5 gives 0.
  return offset > 0.0f ? static_cast<std::uint64_t>(std::floor(offset)) : 0;
}

// Runs the vignette of `state` from `source` into `destination`.
void run_vignette(const Kernel& owner, const State& state, const Texture& source,
                  const Texture& destination) {
  VignetteKernel vignette(owner.get_command_queue(), state, source, destination,
                          owner.get_wait_completed(), owner.get_library_path());
  vignette.process();
}

// A new texture of `desc`, opaque black.
Texture opaque_black(QueueHandle queue, const TextureDesc& desc) {
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const Texture texel =
      TextureHolder::Make(queue, make_texture_desc_2d(1, 1, kPixelFloatFull), black);
  const Texture canvas = TextureHolder::Make(queue, desc);
  PassKernel(queue, texel, canvas).process();
  return canvas;
}

// Turns `from` back by a quarter turn into `to`.
void rotate_back(const Texture& from, const Texture& to) {
  // Undoes the Rotate90(s, 1) that process() applies for the vertical orientation. The kernel is
  // built without textures and receives them in the process call.
  Kernel rotate(from->get_command_queue(), TextureHolder::kRotate90Kernel,
                [](CommandEncoder& encoder) { ArgList(encoder, 2).i32(2); });
  rotate.process(from, to);
}

}  // namespace

OverscanPlacement overscan_placement(const OverscanBundleDefinition& gate, PixelSize picture,
                                     const states::Overscan& overscan) {
  const math::float2 gs = gate.get_size();
  const TextureDesc dg = make_texture_desc_2d(static_cast<std::uint64_t>(gs.x()),
                                              static_cast<std::uint64_t>(gs.y()));
  const TextureDesc d1 = make_texture_desc_2d(picture.width, picture.height);
  OverscanPlacement p;
  p.fit = gate.fit_scale(picture, dg);
  p.zoom = gate.make_fit_transform(overscan, picture, dg);
  p.lens = gate.make_inverse_fit_transform(overscan, PixelSize{dg.width, dg.height}, d1);
  p.ox = RangedValue::map(overscan.offset_x);
  p.oy = RangedValue::map(overscan.offset_y);
  // `picture` is measured after the quarter turn, so the two offsets trade axes to match it.
  if (overscan.film_orientation == 1) std::swap(p.ox, p.oy);
  const math::float2 centre = gate.get_center();
  float fx = centre.x() - 0.5f;
  if (overscan.flip) fx = -fx;
  const float room = p.fit - 1.0f;
  // Weighs the horizontal centre shift by how far the zoom is from the fit: 1 at zoom 1, 0 when
  // zoom equals fit. With fit 1.25, zoom 1.1 and centre.x 0.52 it is 0.15 / 0.25 = 0.6, so g = 0.6
  // x 0.02 + ox = 0.012 + ox.
  const float factor = std::fabs(room) < 1e-6f ? 0.0f : (p.fit - p.zoom) / room;
  p.g = factor * fx + p.ox;
  p.h = p.oy + (centre.y() - 0.5f);
  return p;
}

OverscanKernel::OverscanKernel(QueueHandle queue, const State& state, Texture source,
                               Texture destination, bool wait_completed, std::string library_path)
    : PassKernel(queue, std::move(source), std::move(destination), wait_completed,
                 std::move(library_path)),
      impl_(std::make_shared<impl::OverscanKernelImpl>(this)) {
  update(state);
}

OverscanKernel::~OverscanKernel() = default;

void OverscanKernel::update(const State& state) { impl_->state = state; }

void OverscanKernel::process() {
  const State& state = impl_->state;
  const Texture s0 = get_source();
  const Texture destination = get_destination();
  const ViewportPtr viewport = get_aux_texture();
  const QueueHandle queue = get_command_queue();
  const TextureDesc d0 = s0->get_desc();
  Texture s = s0;
  TextureDesc canvas_desc = d0;
  std::uint64_t placed_x = 0, placed_y = 0;  // the source's top-left pixel on the viewport canvas
  if (viewport) {
    // The size is a divisor below, so a viewport without area gets a plain copy, with neither gate
    // nor vignette.
    if (viewport->size.x() <= 0.0f || viewport->size.y() <= 0.0f) {
      PassKernel::process();
      return;
    }
    // The viewport is given in fractions of the whole canvas and the source fills it. A 1920x1080
    // source with size 0.5x0.5 and origin (0.25, 0.25) gives a 3840x2160 canvas with the source
    // placed at (960, 540).
    const float cw = static_cast<float>(s0->get_width()) / viewport->size.x();
    const float ch = static_cast<float>(s0->get_height()) / viewport->size.y();
    canvas_desc = sized(d0, static_cast<std::uint64_t>(cw), static_cast<std::uint64_t>(ch));
    const Texture canvas = opaque_black(queue, canvas_desc);
    const math::float2 offset{cw * viewport->origin.x(), ch * viewport->origin.y()};
    ViewportOverlayKernel(queue, canvas, canvas, s0, offset).process();
    placed_x = whole_pixels(offset.x());
    placed_y = whole_pixels(offset.y());
    s = canvas;
  }
  // Reads s0 and not s, so neither the canvas nor the turn has to be undone. It returns before
  // set_mask, so the hooks do not run on this path.
  const auto fallback = [&] {
    if (state.vignette_options.enabled) {
      run_vignette(*this, state, s0, destination);
    } else {
      PassKernel::process();
    }
  };
  const states::Overscan& overscan = state.overscan;
  if (!overscan.enabled) return fallback();
  const auto gate = find_gate_by_name(overscan.id);
  if (!gate) return fallback();
  const bool vertical = overscan.film_orientation == 1;
  // From here s and d1 have width and height exchanged, 1920x1080 becoming 1080x1920, while
  // canvas_desc keeps the size before the turn.
  if (vertical) s = TextureHolder::Rotate90(s, 1);
  const TextureDesc d1 = s->get_desc();
  const Texture work = TextureHolder::Make(queue, d1);
  const OverscanPlacement p = overscan_placement(*gate, PixelSize{d1.width, d1.height}, overscan);
  TransformKernel transform(queue, {-p.g, -p.h, 0.0f, p.lens, p.lens}, s, work);
  if (state.vignette_options.include && state.vignette_options.enabled) {
    // The in-gate vignette, drawn over the moved picture by the same pass.
    states::Vignette v = state.vignette_options;
    // The vignette is drawn in the frame of the moved picture, so its gradient is scaled by the
    // same lens factor.
    for (auto& g : v.gradient) g.value *= p.lens;
    // Subtracting ox and oy leaves only the shift that comes from the gate's centre; the user's
    // offset does not move the vignette. A centre.y of 0.55 moves coord[1] by 2 x 0.05 = 0.1.
    v.position.coord[0] += 2.0f * (p.g - p.ox);
    v.position.coord[1] += 2.0f * (p.h - p.oy);
    if (vertical) v.ratio.value = -v.ratio.value;
    transform.set_vignette(VignetteKernel::args(v, d1.width, nullptr));
  }
  transform.process();
  const auto layer = OverscanAssembler(work, gate, overscan).assemble();
  // Only `work` has been written so far, so the fallback can still fill the destination from the
  // source.
  if (!layer) return fallback();
  // The overlay may write straight to the destination only when no turn or crop follows; otherwise
  // it needs a texture of the turned or canvas size.
  Texture t = vertical || viewport ? TextureHolder::Make(queue, d1) : destination;
  Texture n = TextureHolder::Make(queue, d1);
  // The gate frame's part over the picture, the strips over it; the mask in the same pass.
  OverscanOverlayKernel overlay(queue, work, t, layer->gate, 1.0f);
  overlay.set_window(OverscanOverlayKernel::centred(*layer->gate, d1.width, d1.height));
  overlay.set_strips({layer->left_strip, layer->right_strip, layer->params, n});
  overlay.process();
  // The turn is undone before the crop, because placed_x and placed_y were measured on the
  // unturned canvas.
  if (vertical) {
    const Texture turned = viewport ? TextureHolder::Make(queue, canvas_desc) : destination;
    rotate_back(t, turned);
    const Texture n2 = TextureHolder::Make(queue, canvas_desc);
    rotate_back(n, n2);
    t = turned;
    n = n2;
  }
  if (viewport) {
    // The part at the picture's place on the canvas, of the destination's exact size.
    const auto back = [&](const Texture& full) {
      return TextureHolder::CropPixels(full, placed_x, placed_y, destination->get_width(),
                                       destination->get_height());
    };
    t = back(t);
    ViewportOverlayKernel(queue, t, destination, t, {0.0f, 0.0f}).process();
    // The mask is cropped to the same rectangle, so its pixels stay aligned with the
    // destination's.
    n = back(n);
  }
  set_mask(n);
  // The hooks run after set_mask, so they find the mask of this run and not the previous one.
  for (const auto& hook : get_mask_hooks()) hook();
}

}  // namespace vantrell
