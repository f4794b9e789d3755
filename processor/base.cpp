/*
 * Builds the film-look chain from a State's include flags, then retunes it for each frame. The
 * constructor adds the kernels in run order, which stays fixed; update pushes a new State into
 * them and switches steps without rebuilding. Kernels are made with null textures, because
 * Filter::process hands each one its input and target as it runs. Steps left out stay null, and
 * push and the mask hooks skip them. A viewport has to be set before update, which passes it on.
 */
#include "processor/base.h"

#include "framework/shaders/shared/stream_transform.h"
#include "processor/stream_tables.h"

namespace vantrell::processor {

// Built on the first call and shared from then on, so callers get a reference to one long-lived
// object. Base uses it in the inverse direction.
const StreamSpace& cineon_print_log_space() {
  static const StreamSpace space = [] {
    StreamSpace s;
    s.id = "cineon_print_log";
    s.name = "Cineon Film Log";
    s.type = VNTR_ColorSpace;
    s.expandable = false;
    s.transform_lut.is_identity = false;
    s.transform_lut.forward = stream_table(StreamTable::CineonForward);
    s.transform_lut.inverse = stream_table(StreamTable::CineonInverse);
    return s;
  }();
  return space;
}

Base::Base(QueueHandle command_queue, const State& state, Texture source, Texture destination,
           bool wait_until_completed, std::string library_path)
    : Filter(command_queue, std::move(source), std::move(destination), wait_until_completed,
             std::move(library_path)) {
  set_name("Base Filter");
  const auto& input = state.input;
  // The same space serves both ends of the chain, inverse at the head and forward at the tail. The
  // output transform is made here but added last, so that the steps between work on the
  // transformed picture. Both take the space at construction; update only switches them.
  if (input.camera.include || input.include) {
    input_transform_ = make_transform(input.space, VNTR_Inverse);
    output_transform_ = make_transform(input.space, VNTR_Forward);
    add(input_transform_, input.space_active, true);
  }
  if (input.include) {
    if (input.camera.include) {
      source_boost_ = make<SourceBoost>(state);
      camera_profile_ = make<CameraProfileKernel>(state);
      add(source_boost_, true, true);
      add(camera_profile_, true, true);
    }
    if (input.ca_reduction.include) {
      ca_reduction_ = make<CAReductionKernel>(state);
      add(ca_reduction_, true, false);
    }
    white_balance_ = make<WBKernel>(state);
    add(white_balance_, true, true);
  }
  if (state.film_compression.include) {
    film_compression_ = make<FilmCompression>(state);
    add(film_compression_, true, true);
  }
  if (state.film_damage.include) film_damage_ = make<FilmDamageKernel>(state);
  // Overscan must exist before the first add_mask_hook, which does nothing without it. Its place
  // in the run order comes later, after the vignette, just as film damage is made above but runs
  // after the color head.
  if (state.overscan.include) {
    overscan_ = make<OverscanKernel>(state);
    add_mask_hook(&Base::film_damage_);
  }
  // When both are included one mixer stands in for the two kernels, so at most one of mixer_,
  // halation_ and bloom_ is built.
  if (state.halation_options.include && state.bloom_options.include) {
    mixer_ = make<HalationBloomMixer>(state);
    add(mixer_, true, false);
    add_mask_hook(&Base::mixer_);
  } else if (state.halation_options.include) {
    halation_ = make<HalationKernel>(state);
    add(halation_, true, false);
    add_mask_hook(&Base::halation_);
  } else if (state.bloom_options.include) {
    bloom_ = make<FilmBloomKernel>(state);
    add(bloom_, true, false);
    add_mask_hook(&Base::bloom_);
  }
  if (state.vignette_options.include) {
    vignette_ = make<VignetteKernel>(state);
    add(vignette_, true, true);
  }
  if (overscan_) add(overscan_, true, true);
  // Both grain kernels are built so that a frame can change the grain type without a new chain;
  // type 0 or 1 lets at most one of them run.
  if (state.grain_options.include) {
    film_grain_ = make<FilmGrainKernel>(state);
    scan_grain_ = make<ScanGrainKernel>(state);
    add_mask_hook(&Base::film_grain_);
    add(film_grain_, state.grain_options.type == 0, false);
    add(scan_grain_, state.grain_options.type == 1, false);
  }
  const auto& print = state.print_options;
  if (print.include) {
    film_print_ = make<FilmPrintKernel>(state);
    add(film_print_, true, true);
  }
  if (state.film.include) {
    film_profile_ = make<FilmProfileKernel>(state);
    // This kernel takes no State, so make cannot build it and update only sets its switch.
    film_normalize_ = std::make_shared<FilmNormalizeKernel>(
        get_command_queue(), nullptr, nullptr, false, get_wait_until_completed(),
        get_library_path());
    add(film_normalize_, true, true);
    add(film_profile_, true, true);
  }
  if (print.include && print.print_media.include) {
    print_profile_ = make<FilmPrintProfileKernel>(state);
    add(print_profile_, true, true);
    cineon_transform_ = make_transform(cineon_print_log_space(), VNTR_Inverse);
    add(cineon_transform_, false, true);
  }
  if (state.expand.include) {
    film_expand_ = make<FilmExpandKernel>(state);
    add(film_expand_, true, true);
  }
  // Film breath needs the color head even when the color head itself is not included. The step
  // starts switched off and waits for update.
  if (print.color_head.include || state.film_breath.include) {
    color_head_ = make<ColorHeadKernel>(state);
    add_mask_hook(&Base::color_head_);
    add(color_head_, false, true);
  }
  if (film_damage_) add(film_damage_, true, true);
  if (print.include || state.film_breath.include) {
    film_saturation_ = make<FilmSaturationKernel>(state);
    add(film_saturation_, true, true);
  }
  if (output_transform_) add(output_transform_, state.output.space_active, true);
}

std::shared_ptr<StreamTransform> Base::make_transform(const StreamSpace& space,
                                                      std::int32_t direction) const {
  return std::make_shared<StreamTransform>(get_command_queue(), nullptr, nullptr, space, direction,
                                           1.0f, get_wait_until_completed(), get_library_path());
}

// The hook keeps a member pointer and reads it when it fires, so the kernel may be made after the
// hook is added. It captures a bare this and must not fire once this Base is gone.
template <class K>
void Base::add_mask_hook(std::shared_ptr<K> Base::*member) {
  if (!overscan_) return;
  overscan_->add_mask_hook([this, member] {
    if (const auto& kernel = this->*member) kernel->set_overscan_mask(overscan_->get_mask());
  });
}

// Takes null for a step that was not built, so update need not check. The State goes in even when
// the step is being switched off. With overscan enabled the viewport is withheld and the kernel
// keeps the aux texture it had.
template <class K>
void Base::push(const std::shared_ptr<K>& kernel, const State& state, bool enabled,
                bool viewport) {
  if (!kernel) return;
  if (viewport && !state.overscan.enabled) kernel->set_aux_texture(viewport_);
  kernel->update(state);
  set_enabled(kernel, enabled);
}

void Base::update(const State& state) {
  const auto& input = state.input;
  const auto& print = state.print_options;
  const bool any_effect = input.ca_reduction.enabled || state.expand.enabled || print.enabled ||
                          print.color_head.enabled || state.film.enabled ||
                          state.grain_options.enabled || state.bloom_options.enabled ||
                          state.halation_options.enabled || state.vignette_options.enabled ||
                          state.film_breath.enabled;
  // With none of the listed effects on and the input space equal to the default one, both
  // transforms are switched off and the round trip is spared. Turning grain on makes this true,
  // and each transform then follows its own space_active flag.
  const bool transforms = any_effect || input.space.id != input.default_space.id;
  const bool breath = state.film_breath.enabled;
  const auto& grain = state.grain_options;

  if (input_transform_) set_enabled(input_transform_, transforms && input.space_active);
  // These pushes do not follow the run order, which the add calls fixed: compression is pushed
  // early but runs after the white balance.
  push(film_compression_, state, state.film_compression.enabled);
  push(source_boost_, state, input.enabled);
  if (camera_profile_) {
    // The camera profile applies to camera spaces only; for another space the kernel is switched
    // off without receiving the State.
    const bool camera = input.space.type == VNTR_Camera && input.camera.enabled;
    if (camera) camera_profile_->update(state);
    set_enabled(camera_profile_, camera);
  }
  push(ca_reduction_, state, input.ca_reduction.enabled);
  push(white_balance_, state, input.enabled);
  if (state.halation_options.enabled || state.bloom_options.enabled) {
    push(mixer_, state, true, true);
  }
  push(halation_, state, state.halation_options.enabled, true);
  push(bloom_, state, state.bloom_options.enabled, true);
  push(vignette_, state, state.vignette_options.enabled && !state.overscan.enabled, true);
  // Breath drives print, saturation and color head by itself: with breath on and print.enabled
  // false, those that were built still run.
  push(film_print_, state, breath || print.enabled);
  push(film_saturation_, state, breath || print.enabled);
  push(film_grain_, state, grain.type == 0 && grain.enabled, true);
  push(scan_grain_, state, grain.type == 1 && grain.enabled);
  if (film_normalize_) {
    // Under the "linear" print profile, normalizing follows the film switch alone. Otherwise the
    // film profile must ask for it, and film or print being on is enough. With normalize set, film
    // off and print on, the step runs, but under "linear" it does not.
    const bool linear = print.print_media.profile.id == "linear";
    set_enabled(film_normalize_, linear ? state.film.enabled
                                        : state.film.profile.normalize &&
                                              (state.film.enabled || print.enabled));
  }
  push(film_profile_, state, state.film.enabled);
  push(print_profile_, state, print.print_media.profile.is_exist && print.enabled);
  if (cineon_transform_) set_enabled(cineon_transform_, print.cineon_print_space && print.enabled);
  push(color_head_, state, breath || print.color_head.enabled);
  push(overscan_, state, state.overscan.enabled);
  push(film_damage_, state, state.film_damage.enabled, true);
  push(film_expand_, state, state.expand.enabled);
  if (output_transform_) set_enabled(output_transform_, transforms && state.output.space_active);
}

}  // namespace vantrell::processor
