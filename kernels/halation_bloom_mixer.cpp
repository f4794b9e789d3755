/*
 * Runs halation and bloom by one of three routes: a single effect straight into the destination,
 * both effects prepared and finished in one shared layer pass, or separate full-size images joined
 * by the mixer's own function. process() picks the route from args(). The effect kernels are built
 * anew for each run from state_, while the mask views the user chose live in separate members
 * because update() overrides them in state_.
 */
#include "kernels/halation_bloom_mixer.h"

#include <memory>

#include "gpu/arg_list.h"
#include "kernels/bloom.h"
#include "kernels/halation.h"

namespace vantrell {
namespace {

// The effect kernel K on the mixer's queue, with its viewport and overscan mask.
template <class K>
std::unique_ptr<K> make_effect(const HalationBloomMixer& mixer, const State& state, const Texture& overscan_mask) {
  // The textures stay empty here because the callers supply them, through process() or
  // set_source().
  auto kernel = std::make_unique<K>(mixer.get_command_queue(), state, Texture{}, Texture{},
                                    mixer.get_wait_completed(), mixer.get_library_path());
  kernel->set_aux_texture(mixer.get_aux_texture());
  kernel->set_overscan_mask(overscan_mask);
  return kernel;
}

template <class K>
void run_effect(const HalationBloomMixer& mixer, const State& state, const Texture& overscan_mask,
                const Texture& source, const Texture& target) {
  make_effect<K>(mixer, state, overscan_mask)->process(source, target);
}

}  // namespace

HalationBloomMixer::HalationBloomMixer(QueueHandle queue, const State& state, Texture source,
                                       Texture destination, bool wait_completed,
                                       std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)) {
  // Goes through update() so that the user's mask views are saved before the stored copy is
  // changed.
  update(state);
}

// `state` must carry the user's own mask views. Passing get_state() back in would save the
// overridden flags, true for bloom and false for halation, as if the user had chosen them.
void HalationBloomMixer::update(const State& state) {
  bloom_mask_mode_ = state.bloom_options.mask_view.mode;
  halation_mask_mode_ = state.halation_options.mask_view.mode;
  state_ = state;
  state_.bloom_options.mask_view.mode = true;
  state_.halation_options.mask_view.mode = false;
}

HalationBloomMixer::Args HalationBloomMixer::args() const {
  return {state_.bloom_options.enabled, state_.halation_options.enabled, bloom_mask_mode_,
          halation_mask_mode_};
}

void HalationBloomMixer::process() {
  const Texture source = get_source();
  const Args a = args();
  // An effect alone whose own result is the join runs straight into the destination: bloom in
  // the user's mask view (g or g + s), halation without its mask view (h).
  if (a.bloom_enabled && !a.halation_enabled) {
    // Works on a copy, so that state_ keeps bloom's mask view on for the other routes.
    State alone = state_;
    alone.bloom_options.mask_view.mode = bloom_mask_mode_;
    run_effect<FilmBloomKernel>(*this, alone, overscan_mask_, source, get_destination());
    return;
  }
  if (a.halation_enabled && !a.bloom_enabled && !a.halation_mask_mode) {
    run_effect<HalationKernel>(*this, state_, overscan_mask_, source, get_destination());
    return;
  }
  // Without a source this route is skipped, since both prepare() calls need one.
  if (a.bloom_enabled && a.halation_enabled && source) {
    run_both(source);
    return;
  }
  if (source) {
    // Both images are made even if only one effect is enabled, because setup() binds both. The
    // enabled flags tell the join which of them holds a result.
    TextureDesc desc = source->get_desc();
    desc.pixel_format = kDefault2DPixelFormat;
    bloom_texture_ = TextureHolder::Make(get_command_queue(), desc);
    halation_texture_ = TextureHolder::Make(get_command_queue(), desc);
  }
  if (a.halation_enabled) {
    run_effect<HalationKernel>(*this, state_, overscan_mask_, source, halation_texture_);
  }
  if (a.bloom_enabled) {
    run_effect<FilmBloomKernel>(*this, state_, overscan_mask_, source, bloom_texture_);
  }
  Kernel::process();
  bloom_texture_.reset();
  halation_texture_.reset();
}

// Both effects must have finished prepare() before the layer pass starts, as the callback binds
// the working images they own. The callback captures by reference, so the two kernels have to live
// until layers.process() returns. The arguments follow one fixed order: halation's from 2 to 14,
// then bloom's, then the two mask flags.
void HalationBloomMixer::run_both(const Texture& source) {
  const auto halation = make_effect<HalationKernel>(*this, state_, overscan_mask_);
  const auto bloom = make_effect<FilmBloomKernel>(*this, state_, overscan_mask_);
  halation->set_source(source);
  bloom->set_source(source);
  halation->prepare();
  bloom->prepare();
  EffectLayerKernel layers(get_command_queue(), kLayersName, source, get_destination(), get_wait_completed(),
                           get_library_path());
  layers.set_setup_callback([&](CommandEncoder& encoder) {
    ArgList args(encoder, 2);
    halation->bind_layer(args);
    bloom->bind_blend(args);
    args.flag(bloom_mask_mode_).flag(halation_mask_mode_);
  });
  layers.process();
}

void HalationBloomMixer::setup(CommandEncoder& encoder) {
  const Args a = args();
  ArgList(encoder, 2)
      .texture(bloom_texture_)
      .texture(halation_texture_)
      .flag(a.bloom_enabled)
      .flag(a.halation_enabled)
      .flag(a.bloom_mask_mode)
      .flag(a.halation_mask_mode);
}

}  // namespace vantrell
