/*
 * Builds a film bloom from a chain of kernels run at a reduced working size, then blends it with
 * the full source. prepare() resamples the source, finds edges, produces the glow through the
 * emitter kernel, merges glow and edges, and blurs the outcome widely. process() blends that blur,
 * the glow and the source into the destination, then drops the working textures. Several kernels
 * are built once and fetch their textures and values through callbacks at launch, so they follow
 * the members' current contents.
 */
#include "kernels/bloom.h"

#include "gpu/arg_list.h"
#include "gpu/kernels/fast_blur.h"

namespace vantrell {

FilmBloomInverseMask::FilmBloomInverseMask(QueueHandle queue, float radius, Texture source,
                                           Texture destination)
    : Kernel(queue, kName, std::move(source), std::move(destination)), radius_(radius) {}

void FilmBloomInverseMask::setup(CommandEncoder& encoder) { ArgList(encoder, 2).flag(true); }

// Writes the mask first, then blurs it in place by the mask's radius.
void FilmBloomInverseMask::process() {
  Kernel::process();
  const Texture destination = get_destination();
  FastBlur(get_command_queue(), destination, destination, radius_, 0, get_wait_completed(),
           get_library_path())
      .process();
}

// `source` and `destination` are copied to the base, not moved, because the initialisers below
// still read them. inverse_mask_ is given inverse_, so inverse_ has to be declared ahead of it in
// the class.
FilmBloomEmitterKernel::FilmBloomEmitterKernel(QueueHandle queue, const Options& options,
                                               Texture source, Texture destination,
                                               bool wait_completed, std::string library_path)
    : Kernel(queue, kName, source, destination, wait_completed, library_path),
      options_(options),
      inverse_(source ? TextureHolder::Make(queue, source->get_desc()) : Texture{}),
      inverse_mask_(std::make_shared<FilmBloomInverseMask>(queue, options.inverse_radius,
                                                           destination, inverse_)),
      brightness_kernel_(std::make_shared<Kernel>(queue, kBrightnessName, destination,
                                                  destination, wait_completed, library_path)),
      inverse_blender_(std::make_shared<Kernel>(queue, kInverseBlenderName, destination,
                                                destination, wait_completed, library_path)) {
  brightness_kernel_->set_setup_callback([this](CommandEncoder& encoder) {
    ArgList(encoder, 2).f32(options_.brightness * kBrightnessLevel);
  });
  // Reads inverse_ at launch time, so a texture replaced in process() is picked up. Both callbacks
  // capture `this`, which ties the sub-kernels to this object's address.
  inverse_blender_->set_setup_callback([this](CommandEncoder& encoder) {
    ArgList(encoder, 2).texture(inverse_);
  });
}

void FilmBloomEmitterKernel::setup(CommandEncoder& encoder) {
  ArgList(encoder, 2).f32(options_.upper).f32(options_.falloff);
}

void FilmBloomEmitterKernel::process() {
  const Texture source = get_source();
  const Texture destination = get_destination();
  // Covers construction without a source as well as a source whose size or format has since
  // changed. Labels do not count in the comparison, so a different label alone causes no
  // reallocation.
  if (source && (!inverse_ || !(inverse_->get_desc() == source->get_desc()))) {
    inverse_ = TextureHolder::Make(get_command_queue(), source->get_desc());
  }
  Kernel::process();
  // Has to run before the diffusion blur, since the mask is derived from the still sharp
  // destination. The textures are passed explicitly because inverse_ may just have been replaced.
  inverse_mask_->process(destination, inverse_);
  // From here on the destination is reworked in place: blurred, scaled in brightness, then
  // combined with the inverse mask.
  FastBlur(get_command_queue(), destination, destination, options_.diffusion, 0,
           get_wait_completed(), get_library_path())
      .process();
  brightness_kernel_->process(destination, destination);
  inverse_blender_->process(destination, destination);
}

// Turns the user-facing options into the numbers the kernels take. The source description is
// needed only for the working size.
FilmBloomKernel::Args FilmBloomKernel::args(const states::Bloom& options,
                                            const TextureDesc& source) {
  const auto map = [](const RangedValue& v) { return RangedValue::map(v); };
  const states::Bloom::Thresholds& t = options.bloom.thresholds;
  Args a;
  a.work = working_size(source.width, source.height, options.basic_size);
  a.edges = {map(options.edges_mask.details_radius), options.edges_mask.edge_radius,
             options.edges_mask.edge_width, options.edges_mask.edge_strength};
  const float diffusion = options.bloom.diffusion_radius();
  // Flips and compresses the range: the maximum gives 0.5 and the minimum 1. With a range of 0 to
  // 100, a value of 25 gives 0.5 + 0.5 x 0.75 = 0.875. The range must not be empty, as its width
  // is the divisor.
  a.emitter.upper = 0.5f + 0.5f * (1.0f - (t.upper_value - t.min) / (t.max - t.min));
  a.emitter.diffusion = diffusion;
  a.emitter.brightness = map(options.bloom.brightness_amplify);
  // The mask's radius is relative to the diffusion: 0.5 with a diffusion of 20 gives 10.
  a.emitter.inverse_radius = options.bloom.inverse_mask.edge_radius * diffusion;
  a.emitter.falloff = map(options.falloff);
  a.wide_radius = options.blur_radius();
  a.mask_mode = options.mask_view.mode;
  a.lights_mask_level = map(options.lights_mask_level);
  a.impact = map(options.impact);
  a.saturation = map(options.saturation);
  return a;
}

// The base starts with a default state, and the real one is applied by update() in the body, once
// the members exist. `destination` is copied because it is used three times here.
FilmBloomKernel::FilmBloomKernel(QueueHandle queue, const State& state, Texture source,
                                 Texture destination, bool wait_completed,
                                 std::string library_path)
    : OverscanMaskedEffect(queue, State{}, std::move(source), destination, 3, destination,
                           wait_completed, library_path),
      mask_blender_(std::make_shared<Kernel>(queue, kMaskBlenderName, Texture{}, Texture{},
                                             wait_completed, library_path)),
      glow_blender_(std::make_shared<EffectLayerKernel>(queue, kGlowBlenderName, Texture{}, destination,
                                             wait_completed, library_path)) {
  update(state);
  mask_blender_->set_setup_callback([this](CommandEncoder& encoder) {
    ArgList(encoder, 2).texture(edges_);
  });
  glow_blender_->set_setup_callback([this](CommandEncoder& encoder) {
    ArgList args(encoder, 2);
    bind_blender_args(args);
  });
}

// The order of these calls fixes the argument slots, so it has to match the device function's
// parameters.
void FilmBloomKernel::bind_blender_args(ArgList& args) {
  args.texture(get_source())
      .texture(glow_)
      .flag(args_.mask_mode)
      .f32(args_.lights_mask_level)
      .f32(args_.impact)
      .f32(args_.saturation)
      .texture(overscan_mask_to_bind());
}

// When glow_blender_ runs, blurred_ is its source texture; here nothing else supplies it, so it is
// bound ahead of the shared arguments.
void FilmBloomKernel::bind_blend(ArgList& args) {
  args.texture(blurred_);
  bind_blender_args(args);
}

FilmBloomKernel::~FilmBloomKernel() = default;

void FilmBloomKernel::release() {
  resampled_.reset();
  blurred_.reset();
  edges_.reset();
  glow_.reset();
  // The blenders live on between runs, so resetting the members alone could leave textures
  // referenced there.
  forget_textures({mask_blender_.get(), glow_blender_.get()});
}

void FilmBloomKernel::process() {
  if (!get_source()) {
    release();
    launch(get_kernel_name(), {}, {}, [](CommandEncoder&) {});  // throws: nothing to size it by
    return;
  }
  prepare();
  glow_blender_->process(blurred_, destination_);
  // Must stay last: the blend reads blurred_ directly, and glow_ through its callback.
  release();
}

void FilmBloomKernel::prepare() {
  const Texture source = get_source();
  const QueueHandle queue = get_command_queue();
  const bool wait = get_wait_completed();
  const std::string& library = get_library_path();
  // Recomputed on each run, because both the state and the source's size may have changed.
  args_ = args(state_.bloom_options, source->get_desc());
  TextureDesc own = working_desc(source->get_desc(), args_.work);
  own.mem_flags = kMemWorkTexture;
  TextureDesc intermediate = own;
  // The blurred image and the glow use the default 2D format, while the resampled image and the
  // edges keep the format of the working description.
  intermediate.pixel_format = kDefault2DPixelFormat;
  keep_or_make(resampled_, queue, own);
  keep_or_make(blurred_, queue, intermediate);
  keep_or_make(edges_, queue, own);
  keep_or_make(glow_, queue, intermediate);

  launch(get_kernel_name(), source, resampled_, [](CommandEncoder&) {});
  // The edges and the glow are both taken from the plain resampled image, so these two steps must
  // come before the mask blend overwrites it.
  EdgesDetector(queue, args_.edges, resampled_, edges_, wait, library).process();
  FilmBloomEmitterKernel(queue, args_.emitter, resampled_, glow_, wait, library).process();
  // Reuses resampled_ as output, combining the glow with the edges bound by the callback. The wide
  // blur below then reads this merged image, not the resampled source.
  mask_blender_->process(glow_, resampled_);
  FastBlur(queue, resampled_, blurred_, args_.wide_radius, 0, wait, library).process();
}

}  // namespace vantrell
