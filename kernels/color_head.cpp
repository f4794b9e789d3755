#include "kernels/color_head.h"

#include "gpu/arg_list.h"
#include "gpu/mask_placeholder.h"

namespace vantrell {

ColorHeadKernel::ColorHeadKernel(QueueHandle queue, const State& state, Texture source,
                                 Texture destination, bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state) {}

ColorHeadKernel::Args ColorHeadKernel::args(const states::Print& print) {
  const states::ColorHead& head = print.color_head;
  const float toning = print.toning.enabled ? 1.0f : 0.0f;
  Args a;
  a.yellow = RangedValue::map(head.yellow);
  a.magenta = RangedValue::map(head.magenta);
  a.cyan = RangedValue::map(head.cyan);
  a.compensation = 1.0f;
  a.preserve_exposure = RangedValue::map(head.preserve_exposure);
  a.shadows_tone = RangedValue::map(print.toning.shadows) * toning;
  a.midtones_tone = RangedValue::map(print.toning.midtones) * toning;
  a.highlights_tone = RangedValue::map(print.toning.highlights) * toning;
  a.opacity = RangedValue::map(head.blending.opacity);
  a.blending = head.preserve_density ? VNTR_Color : VNTR_Normal;
  return a;
}

void ColorHeadKernel::setup(CommandEncoder& encoder) {
  if (!overscan_mask_) overscan_mask_ = mask_placeholder(get_source());
  const Args a = args(state_.print_options);
  ArgList(encoder, 2)
      .texture(overscan_mask_)
      .f32(a.yellow)
      .f32(a.magenta)
      .f32(a.cyan)
      .f32(a.compensation)
      .f32(a.preserve_exposure)
      .f32(a.shadows_tone)
      .f32(a.midtones_tone)
      .f32(a.highlights_tone)
      .f32(a.opacity)
      .i32(a.blending);
}

std::vector<Texture> ColorHeadKernel::get_extra_inputs() const {
  if (!overscan_mask_) return {};
  return {overscan_mask_};
}

FilmSaturationKernel::FilmSaturationKernel(QueueHandle queue, const State& state, Texture source,
                                           Texture destination, bool wait_completed,
                                           std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state) {}

FilmSaturationKernel::Args FilmSaturationKernel::args(const states::Print& print) {
  return {0.0f, RangedValue::map(print.saturation)};
}

void FilmSaturationKernel::setup(CommandEncoder& encoder) {
  const Args a = args(state_.print_options);
  ArgList(encoder, 2).f32(a.level).f32(a.saturation);
}

}  // namespace vantrell
