/*
 * Finishes the picture after the film look with an output blend against the unprocessed image,
 * gate weave and optional monitor views. The constructor chooses the kernels by include flags and
 * fixes their order, and update adjusts them for each frame. A pair of view transforms brackets
 * the false and clipping colors and is switched as one.
 */
#include "processor/post.h"

#include "framework/shaders/shared/stream_transform.h"

namespace vantrell::processor {

Post::Post(QueueHandle command_queue, const State& state, Texture source, Texture unprocessed_image,
           Texture destination, bool wait_until_completed, std::string library_path)
    : Filter(command_queue, source, std::move(destination), wait_until_completed,
             std::move(library_path)),
      unprocessed_image_(std::move(unprocessed_image)) {
  set_name("Post Filter");
  // The library_path argument has been moved into Filter by now, so the path is read back from
  // there.
  const bool wait = get_wait_until_completed();
  const std::string& path = get_library_path();
  if (state.output.include) {
    output_blend_ = std::make_shared<OutputBlendKernel>(command_queue, state, unprocessed_image_,
                                                        nullptr, nullptr, wait, path);
    add(output_blend_, true, true);
  }
  if (state.gate_weave.include) {
    gate_weave_ =
        std::make_shared<GateWeaveKernel>(command_queue, state, nullptr, nullptr, wait, path);
    add(gate_weave_, true, false);
  }
  const auto& output = state.output;
  // With no monitor view included, the transforms would have nothing to surround, so the chain
  // ends here.
  if (!(output.false_colors.include || output.clipping_colors.include)) return;
  if (state.input.camera.include || state.input.include) {
    // Both directions are made from the same input space. The back transform is added last, after
    // the views, to return the picture to where it started.
    const auto transform = [&](std::int32_t direction) {
      return std::make_shared<StreamTransform>(command_queue, nullptr, nullptr, state.input.space,
                                               direction, 1.0f, wait, path);
    };
    view_transform_ = transform(VNTR_Inverse);
    view_transform_back_ = transform(VNTR_Forward);
    add(view_transform_, true, true);
  }
  if (output.false_colors.include) {
    false_colors_ = std::make_shared<FalseColorsKernel>(command_queue, true, source, nullptr, wait,
                                                        path);
    add(false_colors_, true, false);
  }
  if (output.clipping_colors.include) {
    clipping_colors_ =
        std::make_shared<ClippingColorsKernel>(command_queue, source, nullptr, wait, path);
    add(clipping_colors_, true, true);
  }
  if (view_transform_back_) add(view_transform_back_, true, true);
}

void Post::update(const State& state) {
  const auto& output = state.output;
  if (output_blend_) output_blend_->update(state);
  if (gate_weave_) set_enabled(gate_weave_, state.gate_weave.enabled);
  if (false_colors_) {
    false_colors_->set_scale_enabled(output.false_colors.scale_enabled);
    set_enabled(false_colors_, output.false_colors.enabled);
  }
  if (clipping_colors_) {
    clipping_colors_->set_levels(output.clipping_colors.low, output.clipping_colors.high);
    set_enabled(clipping_colors_, output.clipping_colors.enabled);
  }
  // A view counts only if it was built and is on. With false colors on and clipping colors off
  // both transforms run; with both views off neither does.
  const bool views = (false_colors_ && output.false_colors.enabled) ||
                     (clipping_colors_ && output.clipping_colors.enabled);
  if (view_transform_) set_enabled(view_transform_, views);
  if (view_transform_back_) set_enabled(view_transform_back_, views);
}

// The member and the blend kernel have to refer to the same image, so both are replaced together.
void Post::set_unprocessed_image(Texture image) {
  unprocessed_image_ = image;
  if (output_blend_) output_blend_->set_unprocessed_image(std::move(image));
}

}  // namespace vantrell::processor
