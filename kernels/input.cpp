/*
 * Three kernels that prepare the camera input: exposure with the developer settings, white
 * balance, and the camera profile table. Each keeps its own State copy, so a changed setting takes
 * effect only after update(). The first two map their settings whenever setup() runs, whereas the
 * profile kernel looks its table up in update() and process() merely checks whether there is one.
 */
#include "kernels/input.h"

#include "gpu/arg_list.h"
#include "gpu/kernels/pass_kernel.h"
#include "profiles/camera_profile_cache.h"
#include "profiles/profile_payload_key.h"

namespace vantrell {

// Exposure compensation is passed on as stored, while the four developer values go through their
// range mapping. They are mapped even with the developer disabled; the flag travels beside them.
SourceBoost::Args SourceBoost::args(const State& state) {
  const auto& input = state.input;
  const auto& developer = input.developer;
  return {input.camera.exposure.compensation,
          RangedValue::map(developer.contrast),
          RangedValue::map(developer.midtone_point),
          RangedValue::map(developer.color_contrast),
          RangedValue::map(developer.color_boost),
          developer.enabled};
}

VNTR_SourceBoostFrame SourceBoost::frame(const Args& a) {
  // The flag becomes an explicit 1 or 0 because the record function takes it as an unsigned
  // number.
  return vntr_source_boost_frame(a.exposure, a.gain, a.base_line_in, a.gain_color, a.color_boost,
                                 a.developer_enabled ? 1u : 0u);
}

SourceBoost::SourceBoost(QueueHandle queue, const State& state, Texture source,
                         Texture destination, bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state) {}

SourceBoost::~SourceBoost() = default;

void SourceBoost::setup(CommandEncoder& encoder) {
  ArgList(encoder, 2).record(frame(args(state_)));
}

WBKernel::Args WBKernel::args(const State& state) {
  return {RangedValue::map(state.input.wb.temperature), RangedValue::map(state.input.wb.tint)};
}

WBKernel::WBKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                   bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state) {}

WBKernel::~WBKernel() = default;

void WBKernel::setup(CommandEncoder& encoder) {
  const Args a = args(state_);
  ArgList(encoder, 2).f32(a.temperature).f32(a.tint);
}

CameraProfileKernel::CameraProfileKernel(QueueHandle queue, const State& state, Texture source,
                                         Texture destination, bool wait_completed,
                                         std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)) {
  // The lookup happens during construction, so a new kernel can be run without calling update()
  // first.
  update(state);
}

CameraProfileKernel::~CameraProfileKernel() = default;

void CameraProfileKernel::update(const State& state) {
  state_ = state;
  const auto& file = state_.input.camera.profile;
  // The input space is part of the request, so a change of space needs update() just as a new
  // profile file does. The shared pointer keeps the profile alive for as long as this kernel uses
  // it.
  profile_ = impl::camera_profile_cache::instance().get(
      get_command_queue(), file.get_storage_path(), file.get_cache_dir_path(),
      profile_payload_key(), state_.input.space, kProfileKind);
}

Texture CameraProfileKernel::table() const {
  // A profile can be missing, or be there without a look-up table; both cases give an empty
  // texture, which the other methods test for.
  if (!profile_ || !profile_->get_clut()) return {};
  return profile_->get_clut()->get_texture();
}

void CameraProfileKernel::process() {
  if (table()) {
    Kernel::process();
    return;
  }
  // Copying keeps the destination filled, so later steps get a picture even if no profile is
  // loaded.
  PassKernel(get_command_queue(), get_source(), get_destination(), get_wait_completed())
      .process();
}

void CameraProfileKernel::setup(CommandEncoder& encoder) {
  if (const Texture t = table()) ArgList(encoder, 2).texture(t);
}

std::vector<Texture> CameraProfileKernel::get_extra_inputs() const {
  // Returns an empty list, not a list holding an empty texture, when there is no table.
  if (const Texture t = table()) return {t};
  return {};
}

}  // namespace vantrell
