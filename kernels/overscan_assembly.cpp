/*
 * Builds the gate layer and holds the kernels that draw it. OverscanAssembler asks the gates cache
 * for the gate pieces and perforation strips, has overscan_gate_cache compose the pieces through
 * OverscanAssembleKernel, and returns the frame, the strips and their parameter record.
 * OverscanOverlayKernel lays that layer over the picture, which TransformKernel has already moved
 * into place; ViewportOverlayKernel handles the viewport canvas. Each setup passes its values by
 * position, so the order of the ArgList calls must match the kernel's parameters.
 */
#include "kernels/overscan_assembly.h"

#include <array>
#include <cmath>

#include "gpu/arg_list.h"
#include "kernels/overscan_gate_cache.h"

namespace vantrell {

OverscanAssembleKernel::OverscanAssembleKernel(QueueHandle queue, Texture source,
                                               Texture destination, Pieces pieces,
                                               const gate_t& offsets, bool wait_completed,
                                               std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      pieces_(std::move(pieces)),
      params_(vntr_overscan_default_params()) {
  // Only the gate offsets differ from the defaults; the perforation fields play their part later,
  // in the record that OverscanAssembler::params fills.
  params_.gate = offsets;
}

std::vector<Texture> OverscanAssembleKernel::get_extra_inputs() const {
  return {pieces_.gate_left, pieces_.gate_right, pieces_.gate_top, pieces_.gate_bottom};
}

void OverscanAssembleKernel::setup(CommandEncoder& encoder) {
  // The member keeps the buffer alive after setup returns, until the next setup replaces it.
  buffer_ = MemoryHolder::Make(get_command_queue(), &params_, sizeof params_);
  ArgList(encoder, 2)
      .texture(pieces_.gate_left)
      .texture(pieces_.gate_right)
      .texture(pieces_.gate_top)
      .texture(pieces_.gate_bottom)
      .buffer(buffer_);
}

OverscanAssembler::OverscanAssembler(Texture work,
                                     std::shared_ptr<OverscanBundleDefinition> definition,
                                     const states::Overscan& overscan,
                                     std::shared_ptr<impl::gates_cache> cache)
    : work_(std::move(work)),
      definition_(std::move(definition)),
      overscan_(overscan),
      cache_(std::move(cache)) {}

overscan_params_t OverscanAssembler::params(const OverscanBundleDefinition& definition,
                                            const states::Overscan& overscan, float frame_width,
                                            float strip_width) {
  overscan_params_t p = vntr_overscan_default_params();
  // The right strip starts where its own width is left over, as a fraction of the frame: a strip
  // of 400 in a frame of 4000 gives 1 - 0.1 = 0.9. The frame width must not be 0.
  p.perforation.r_offset.x = 1.0f - strip_width / frame_width;
  // Mode 1 reads the second perforation record and every other mode the first.
  bool left = definition.perforations[overscan.perforation_mode == 1 ? 1 : 0].has_left != 0;
  bool right = definition.perforations[overscan.perforation_mode == 1 ? 1 : 0].has_right != 0;
  if (overscan.flip) {
    // With perforations on one side only, a flip moves them to the other: left alone becomes right
    // alone.
    if (left != right) {
      std::swap(left, right);
    } else {
      left = right = true;
    }
  }
  // Mode 2 hides both strips through their opacity alone; the offset and exposure are still filled
  // in and the strips are still handed on.
  const float visible = overscan.perforation_mode == 2 ? 0.0f : 1.0f;
  p.perforation.left_opacity = left ? visible : 0.0f;
  p.perforation.right_opacity = right ? visible : 0.0f;
  p.perforation.exposure = overscan.exposure + definition.exposure_bias;
  return p;
}

std::shared_ptr<OverscanAssembler::GateLayer> OverscanAssembler::assemble() {
  // Definition and state go in first, because the frame requests below carry only a queue, a
  // description and a flag. By default the cache is the one from get_gates_cache(), so settings
  // left by another caller must be replaced.
  cache_->set_definition(definition_);
  cache_->set_state(overscan_);
  const QueueHandle queue = work_->get_command_queue();
  const auto split = cache_->get_gate_frame(queue, work_->get_desc(), false);
  if (!split || !split->left || !split->right) return {};
  // Each strip is requested with the description of the gate piece on its own side, so the left
  // and right sizes may differ.
  const auto left = cache_->get_perforation_frame(queue, split->left->get_desc(), true);
  const auto right = cache_->get_perforation_frame(queue, split->right->get_desc(), true);
  if (!left || !right || !left->texture || !right->texture) return {};
  // The frame width comes from the whole split and the strip width from the right texture, the two
  // measures that place the right strip.
  const overscan_params_t p =
      params(*definition_, overscan_, static_cast<float>(split->desc.width),
             static_cast<float>(right->texture->get_width()));
  // Composes the frame only if this split and these offsets are not already cached.
  const Texture gate = impl::overscan_gate_cache::instance().get(queue, split, p.gate);
  return std::make_shared<GateLayer>(GateLayer{gate, left->texture, right->texture, p});
}

OverscanOverlayKernel::OverscanOverlayKernel(QueueHandle queue, Texture source,
                                             Texture destination, Texture overlay, float opacity,
                                             bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      overlay_(std::move(overlay)),
      opacity_(opacity) {}

OverscanOverlayKernel::Window OverscanOverlayKernel::centred(const TextureHolder& overlay, std::uint64_t w,
                                                             std::uint64_t h) {
  // The first texel and the extent along one axis of `size` texels over `picture`.
  const auto cut = [](std::uint64_t size, std::uint64_t picture) -> std::array<std::uint64_t, 2> {
    const auto s = static_cast<float>(size);
    // An overlay no larger than the picture is kept whole, which also means that size is at least
    // 1 at the division below.
    if (size <= picture) return {0, size};
    const float fraction = (s - static_cast<float>(picture)) / s * 0.5f;
    // For 4096 over 3840 the fraction is 0.03125 and the edge 128, leaving 3840. An odd difference
    // leaves one texel more than the picture: 101 over 100 gives edge 0 and width 101.
    const auto edge = static_cast<std::uint64_t>(std::floor(static_cast<double>(size) * fraction));
    return {edge, size - 2 * edge};
  };
  const auto [x, width] = cut(overlay.get_width(), w);
  const auto [y, height] = cut(overlay.get_height(), h);
  return {x, y, width, height};
}

math::float2 OverscanOverlayKernel::offset(const TextureHolder& destination, const Window& window) {
  const auto half = [](std::uint64_t d, std::uint64_t o) {
    // Both sizes become floats before the subtraction, since unsigned values would wrap when the
    // window is larger. A destination of 2000 and a window of 1800 give 100; 100 and 101 give
    // -0.5.
    return d == o ? 0.0f : (static_cast<float>(d) - static_cast<float>(o)) * 0.5f;
  };
  return {half(destination.get_width(), window.width), half(destination.get_height(), window.height)};
}

OverscanOverlayKernel::Window OverscanOverlayKernel::window() const {
  // Both extents must be above 0 for the set window to count. Without an overlay the result is the
  // empty window.
  if (window_.width > 0 && window_.height > 0) return window_;
  return overlay_ ? Window{0, 0, overlay_->get_width(), overlay_->get_height()} : Window{};
}

std::vector<Texture> OverscanOverlayKernel::get_extra_inputs() const {
  // The left strip alone decides whether there are strips, here and in setup, so a caller must set
  // left and right together.
  if (!strips_.left) return {overlay_};
  return {overlay_, strips_.left, strips_.right};
}

void OverscanOverlayKernel::setup(CommandEncoder& encoder) {
  const Texture destination = get_destination();
  const Window w = window();
  const math::float2 o = destination && overlay_ ? offset(*destination, w) : math::float2{0.0f, 0.0f};
  overscan_params_t params = strips_.params;
  // The placeholders are made at the first run without strips and reused afterwards.
  if (!strips_.left && !no_strip_) {
    TextureDesc desc = make_texture_desc_2d(1, 1, kPixelFloatFull);
    const std::array<float, 4> clear{};
    no_strip_ = TextureHolder::Make(get_command_queue(), desc, clear.data());
    no_mask_ = TextureHolder::Make(get_command_queue(), desc);
  }
  // Without strips no caller has filled strips_.params, so the default record takes its place.
  if (!strips_.left) params = vntr_overscan_default_params();
  buffer_ = MemoryHolder::Make(get_command_queue(), &params, sizeof params);
  const auto i32 = [](std::uint64_t v) { return static_cast<std::int32_t>(v); };
  // The placeholders stand in for missing strips and mask, so the argument list has the same
  // length and order with or without them.
  ArgList(encoder, 2)
      .texture(overlay_)
      .f32(opacity_)
      .flag(is_h_flipped_)
      .flag(is_v_flipped_)
      .f32x2(o)
      .i32(i32(w.x))
      .i32(i32(w.y))
      .i32(i32(w.width))
      .i32(i32(w.height))
      .texture(strips_.left ? strips_.left : no_strip_)
      .texture(strips_.right ? strips_.right : no_strip_)
      .texture(strips_.left ? strips_.mask : no_mask_)
      .buffer(buffer_);
}

TransformKernel::TransformKernel(QueueHandle queue, const Transform& transform, Texture source,
                                 Texture destination, bool wait_completed,
                                 std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      transform_(transform) {}

void TransformKernel::setup(CommandEncoder& encoder) {
  // The scales go before x, y and the angle, unlike their order in Transform. The vignette values
  // are passed even when none was set.
  ArgList(encoder, 2)
      .f32(transform_.scale_x)
      .f32(transform_.scale_y)
      .f32(transform_.x)
      .f32(transform_.y)
      .f32(transform_.angle)
      .f32x2(vignette_.centre)
      .f32(vignette_.start)
      .f32(vignette_.end)
      .f32(vignette_.exposure)
      .f32(vignette_.ratio)
      .f32(vignette_.opacity)
      .i32(vignette_.gate_height)
      .i32(vignette_.gate_offset_y)
      .i32(vignette_.gate_border_y)
      .i32(vignette_.gate_left)
      .i32(vignette_.gate_right)
      .f32x2(vignette_.roi_min)
      .f32x2(vignette_.roi_max);
}

ViewportOverlayKernel::ViewportOverlayKernel(QueueHandle queue, Texture source,
                                             Texture destination, Texture overlay,
                                             math::float2 offset, bool wait_completed,
                                             std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      overlay_(std::move(overlay)),
      offset_(offset) {}

void ViewportOverlayKernel::setup(CommandEncoder& encoder) {
  // The offset is passed on with its fraction. OverscanKernel crops the picture back out at the
  // floored offset, so the kernel's rounding and whole_pixels must agree.
  ArgList(encoder, 2).texture(overlay_).f32x2(offset_);
}

}  // namespace vantrell
