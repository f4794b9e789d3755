/*
 * Turns print settings into shader arguments for two kernels, one for filtration and split toning,
 * one for saturation. Both keep a State copy and derive their arguments from it at setup, so
 * update() affects the next run. The colour head also derives them before launching, to replace a
 * pass that would change nothing with a copy or with no work at all.
 */
#include "kernels/color_head.h"

#include "gpu/arg_list.h"
#include "gpu/mask_placeholder.h"

namespace vantrell {

namespace {

// Zone rows of the shift at a tone: Bradford back to RGB x the white-balance gains of the
// tone as temperature x RGB to Bradford, minus the identity, multiplied out in double.
void set_tone_shift(vntr_float4* rows, float tone) {
  // With R = `to`, G = diag(g) and B = `from`, the rows hold B G R - I, the change to add to a
  // colour rather than the colour itself.
  const vntr_float4 gains = vntr_wb_gains(tone, 0.0f);
  const double g[3] = {gains.x, gains.y, gains.z};
  const vntr_mat3 to = vntr_rgb_to_lms_matrix(), from = vntr_lms_to_rgb_matrix();
  for (int i = 0; i < 3; ++i) {
    float row[3];
    for (int j = 0; j < 3; ++j) {
      // Starting the diagonal at -1 subtracts the identity inside the double sum. Near-neutral
      // gains leave small differences of almost equal numbers, which rounding to float first would
      // blur.
      double sum = i == j ? -1.0 : 0.0;
      for (int k = 0; k < 3; ++k) sum += double(from.m[3 * i + k]) * g[k] * double(to.m[3 * k + j]);
      row[j] = static_cast<float>(sum);
    }
    rows[i] = {row[0], row[1], row[2], 0.0f};
  }
}

}  // namespace

ColorHeadKernel::ColorHeadKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                                 bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed, std::move(library_path)),
      state_(state) {}

ColorHeadKernel::Args ColorHeadKernel::args(const states::Print& print) {
  const states::ColorHead& head = print.color_head;
  // A zero factor clears all three tones when toning is off, so no zone bit is set below.
  const float toning = print.toning.enabled ? 1.0f : 0.0f;
  const float tones[3] = {RangedValue::map(print.toning.shadows) * toning,
                          RangedValue::map(print.toning.midtones) * toning,
                          RangedValue::map(print.toning.highlights) * toning};
  Args a{};
  a.head.filtration = vntr_color_head_filtration(RangedValue::map(head.yellow), RangedValue::map(head.magenta),
                                                 RangedValue::map(head.cyan), 1.0f);
  for (int i = 0; i < 3; ++i) {
    if (tones[i] == 0.0f) continue;
    // Each active tone sets its own bit and fills its own three rows: midtones, i = 1, set bit
    // value 2 and rows 3 to 5. Skipped tones keep the zeros of the initialiser.
    a.head.zones |= 1u << i;
    set_tone_shift(a.head.tone_shift + 3 * i, tones[i]);
  }
  a.head.preserve_exposure = RangedValue::map(head.preserve_exposure);
  a.head.opacity = RangedValue::map(head.blending.opacity);
  a.head.colour_blend = head.preserve_density ? 1u : 0u;
  return a;
}

bool ColorHeadKernel::is_identity(const VNTR_ColorHeadParameters& head) {
  const vntr_float4& f = head.filtration;
  // The lightness and density settings are not tested, as they only modify a change that
  // filtration or toning has made.
  return head.opacity == 0.0f || (f.x == 0.0f && f.y == 0.0f && f.z == 0.0f && head.zones == 0u);
}

void ColorHeadKernel::run(const Texture& target) {
  if (!is_identity(args(state_.print_options).head)) {
    Kernel::run(target);
  } else if (target != get_source()) {
    PassKernel(get_command_queue(), get_source(), target, get_wait_completed(), get_library_path()).process();
  }
}

void ColorHeadKernel::setup(CommandEncoder& encoder) {
  // The placeholder is stored as the mask, so later runs reuse it and get_extra_inputs() lists it
  // from then on.
  if (!overscan_mask_) overscan_mask_ = mask_placeholder(get_source());
  ArgList(encoder, 2).texture(overscan_mask_).record(args(state_.print_options).head);
}

std::vector<Texture> ColorHeadKernel::get_extra_inputs() const {
  if (!overscan_mask_) return {};
  return {overscan_mask_};
}

FilmSaturationKernel::FilmSaturationKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                                           bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed, std::move(library_path)),
      state_(state) {}

FilmSaturationKernel::Args FilmSaturationKernel::args(const states::Print& print) {
  return {0.0f, RangedValue::map(print.saturation)};
}

void FilmSaturationKernel::setup(CommandEncoder& encoder) {
  const Args a = args(state_.print_options);
  ArgList(encoder, 2).f32(a.level).f32(a.saturation);
}

}  // namespace vantrell
