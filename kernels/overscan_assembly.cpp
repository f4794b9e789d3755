#include "kernels/overscan_assembly.h"

#include "gpu/arg_list.h"

namespace vantrell {

OverscanAssembleKernel::OverscanAssembleKernel(QueueHandle queue, Texture source,
                                               Texture destination, Pieces pieces,
                                               const overscan_params_t& params,
                                               bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      pieces_(std::move(pieces)),
      params_(params) {}

std::vector<Texture> OverscanAssembleKernel::get_extra_inputs() const {
  return {pieces_.gate_left,        pieces_.gate_right,       pieces_.gate_top,
          pieces_.gate_bottom,      pieces_.perforation_left, pieces_.perforation_right};
}

void OverscanAssembleKernel::setup(CommandEncoder& encoder) {
  const Texture destination = get_destination();
  buffer_ = MemoryHolder::Make(destination->get_command_queue(), &params_, sizeof params_);
  if (!mask_) mask_ = TextureHolder::Make(destination->get_command_queue(), destination->get_desc());
  ArgList(encoder, 2)
      .texture(pieces_.gate_left)
      .texture(pieces_.gate_right)
      .texture(pieces_.gate_top)
      .texture(pieces_.gate_bottom)
      .texture(pieces_.perforation_left)
      .texture(pieces_.perforation_right)
      .texture(mask_)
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
  p.perforation.r_offset.x = 1.0f - strip_width / frame_width;
  bool left = definition.perforations[overscan.perforation_mode == 1 ? 1 : 0].has_left != 0;
  bool right = definition.perforations[overscan.perforation_mode == 1 ? 1 : 0].has_right != 0;
  if (overscan.flip) {
    if (left != right) {
      std::swap(left, right);
    } else {
      left = right = true;
    }
  }
  const float visible = overscan.perforation_mode == 2 ? 0.0f : 1.0f;
  p.perforation.left_opacity = left ? visible : 0.0f;
  p.perforation.right_opacity = right ? visible : 0.0f;
  p.perforation.exposure = overscan.exposure + definition.exposure_bias;
  return p;
}

std::shared_ptr<OverscanAssembler::GateLayer> OverscanAssembler::assemble() {
  cache_->set_definition(definition_);
  cache_->set_state(overscan_);
  const QueueHandle queue = work_->get_command_queue();
  const auto split = cache_->get_gate_frame(queue, work_->get_desc(), false);
  if (!split || !split->left || !split->right) return {};
  const auto left = cache_->get_perforation_frame(queue, split->left->get_desc(), true);
  const auto right = cache_->get_perforation_frame(queue, split->right->get_desc(), true);
  if (!left || !right || !left->texture || !right->texture) return {};
  const overscan_params_t p =
      params(*definition_, overscan_, static_cast<float>(split->desc.width),
             static_cast<float>(right->texture->get_width()));
  const Texture gate = TextureHolder::Make(queue, split->desc);
  OverscanAssembleKernel kernel(
      queue, gate, gate,
      {split->left, split->right, split->top, split->bottom, left->texture, right->texture}, p);
  kernel.process();
  return std::make_shared<GateLayer>(GateLayer{gate, kernel.get_mask()});
}

OverscanOverlayKernel::OverscanOverlayKernel(QueueHandle queue, Texture source,
                                             Texture destination, Texture overlay, float opacity,
                                             bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      overlay_(std::move(overlay)),
      opacity_(opacity) {}

math::float2 OverscanOverlayKernel::offset(const TextureHolder& destination,
                                           const TextureHolder& overlay) {
  const auto half = [](std::uint64_t d, std::uint64_t o) {
    return d == o ? 0.0f : (static_cast<float>(d) - static_cast<float>(o)) * 0.5f;
  };
  return {half(destination.get_width(), overlay.get_width()),
          half(destination.get_height(), overlay.get_height())};
}

void OverscanOverlayKernel::setup(CommandEncoder& encoder) {
  const Texture destination = get_destination();
  const math::float2 o =
      destination && overlay_ ? offset(*destination, *overlay_) : math::float2{0.0f, 0.0f};
  ArgList(encoder, 2)
      .texture(overlay_)
      .f32(opacity_)
      .flag(is_h_flipped_)
      .flag(is_v_flipped_)
      .f32x2(o);
}

TransformKernel::TransformKernel(QueueHandle queue, const Transform& transform, Texture source,
                                 Texture destination, bool wait_completed,
                                 std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      transform_(transform) {}

void TransformKernel::setup(CommandEncoder& encoder) {
  ArgList(encoder, 2)
      .f32(transform_.scale_x)
      .f32(transform_.scale_y)
      .f32(transform_.x)
      .f32(transform_.y)
      .f32(transform_.angle);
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
  ArgList(encoder, 2).texture(overlay_).f32x2(offset_);
}

}  // namespace vantrell
