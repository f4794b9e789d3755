/*
 * Makes a halation glow at a working size derived from the source and blends it over the frame in
 * one layer pass. args() turns the options and source size into plain numbers, prepare() keeps
 * them in args_ and runs the resampling, mask, blur and smoothing passes, and bind_layer() hands
 * the three resulting textures and the layer values to the encoder. The mask, contrast and layer
 * callbacks read args_ at encoding time, so prepare() must come before them. process() runs the
 * whole chain and drops the textures; a caller with its own layer pass uses prepare() and
 * bind_layer() instead.
 */
#include "kernels/halation.h"

#include <cmath>

#include "gpu/arg_list.h"
#include "gpu/kernels/gaussian_blur.h"
#include "gpu/kernels/morphology.h"

namespace vantrell {
namespace {

constexpr float kGlobalDiffusionScale = 0.7734f;
constexpr float kBlurAccuracy = 1e-8f;
constexpr int kBicubic = 1;  // the blends' interpolation mode

// The first two channels are flagged 1. The third has a slope but flag 0, and the fourth has
// neither.
ChannelTransform red_green_log(float red_slope, float green_slope, float blue_slope) {
  return log_linear_forward({red_slope, green_slope, blue_slope, 0.0f}, {1, 1, 0, 0});
}

}  // namespace

HalationKernel::Args HalationKernel::args(const states::Halation& options,
                                          const TextureDesc& source) {
  const auto map = [](const RangedValue& v) { return RangedValue::map(v); };
  Args a;
  a.work = working_size(source.width, source.height, options.basic_size);
  const float power = map(options.power);
  const float smooth = map(options.smoothness);
  const float high = map(options.exposure.high);
  a.smoothness = smooth;
  // A lower high edge gives a larger dilation: high 1 gives 0 + 4 = 4, high 0.5 gives floor(1.5) +
  // 4 = 5 and high 0 gives 3 + 4 = 7.
  a.dilation = static_cast<int>(std::floor((1.0f - high) * 3.0f)) + 4;
  // Only the local part follows the working ratio and is widened by smoothness, by a third at
  // smoothness 1. The global part is added independently of both.
  const float rx = map(options.local_diffusion) * (1.0f + smooth / 3.0f) * a.work.ratio() +
                   map(options.global_diffusion) * kGlobalDiffusionScale;
  // Hue sets the second channel's radius as a share of the first: rx 8 and hue 0.5 give ry 4. The
  // other two channels get radius 0.
  const float ry = rx * map(options.hue);
  a.radius = {rx, ry, 0.0f, 0.0f};
  // Power widens the last blur: at power 0.5 a radius of 8 becomes 12, while at power 0 both
  // passes use the same radii.
  a.second_radius = {rx * (1.0f + power), ry * (1.0f + power), 0.0f, 0.0f};
  a.first = red_green_log(6.35f * (1.0f + power), 4.35f * (1.0f + power), 4.0f);
  a.second = red_green_log(3.35f, 2.35f, 1.0f);
  a.low = map(options.exposure.low);
  a.high = high;
  a.layer.mask_mode = options.mask_view.mode;
  a.layer.impact = map(options.opacity);
  a.layer.threshold = map(options.exposure.threshold);
  a.layer.low = a.low;
  a.layer.high = high;
  a.layer.scattering = map(options.global_diffusion);
  // This is 1 when power equals the bottom of its output range and falls as power rises: one unit
  // above gives 1 / 2 = 0.5.
  a.layer.scattering_amp = 1.0f / (power - options.power.out_min + 1.0f);
  a.layer.defringe = map(options.blue_compensation);
  a.layer.power = power;
  return a;
}

// The pass kernels start without textures and get them with each process() call. library_path is
// copied into each one because the later initializers still read it.
HalationKernel::HalationKernel(QueueHandle queue, const State& state, Texture source,
                               Texture destination, bool wait_completed, std::string library_path)
    : OverscanMaskedEffect(queue, state, std::move(source), {}, 0, std::move(destination),
                           wait_completed, library_path),
      layer_kernel_(std::make_shared<EffectLayerKernel>(queue, kLayerName, Texture{}, Texture{},
                                             wait_completed, library_path)),
      mask_kernel_(std::make_shared<Kernel>(queue, kMaskName, Texture{}, Texture{},
                                            wait_completed, library_path)),
      contrast_kernel_(std::make_shared<Kernel>(queue, kContrastName, Texture{}, Texture{},
                                                wait_completed, library_path)),
      blend_kernel_(std::make_shared<BlendKernel>(queue, Texture{}, Texture{}, Texture{},
                                                  Texture{}, 0.0f, 0, 1, wait_completed,
                                                  library_path)) {
  // Captures this and not the values, so each launch sees the args_ of the current run.
  const auto bind_edges = [this](CommandEncoder& encoder) {
    ArgList(encoder, 2).f32(args_.low).f32(args_.high);
  };
  mask_kernel_->set_setup_callback(bind_edges);
  contrast_kernel_->set_setup_callback(bind_edges);
  layer_kernel_->set_setup_callback([this](CommandEncoder& encoder) {
    ArgList args(encoder, 2);
    bind_layer(args);
  });
}

// The order of the calls is the argument order of the layer function: three textures, nine values
// and the overscan mask make 13 arguments. They are appended to `args`, so a caller can add
// further arguments behind them.
void HalationKernel::bind_layer(ArgList& args) {
  const LayerArgs& l = args_.layer;
  args.texture(resampled_)
      .texture(halation_)
      .texture(mask_)
      .flag(l.mask_mode)
      .f32(l.impact)
      .f32(l.threshold)
      .f32(l.low)
      .f32(l.high)
      .f32(l.scattering)
      .f32(l.scattering_amp)
      .f32(l.defringe)
      .f32(l.power)
      .texture(overscan_mask_to_bind());
}

HalationKernel::~HalationKernel() = default;

// Resetting the members is not enough to let the images go, since the blend kernel also holds one
// of them as its overlay.
void HalationKernel::release() {
  resampled_.reset();
  mask_.reset();
  halation_.reset();
  blend_kernel_->set_overlay({});
  forget_textures(
      {blend_kernel_.get(), layer_kernel_.get(), mask_kernel_.get(), contrast_kernel_.get()});
}

void HalationKernel::process() {
  if (!get_source()) {
    // Working images left by an earlier prepare() are dropped before the launch throws.
    release();
    launch(get_kernel_name(), {}, {}, [](CommandEncoder&) {});  // throws: nothing to size it by
    return;
  }
  prepare();
  // The layer reads the full-size source here and the working images through its callback, so
  // release() has to wait until after this call.
  layer_kernel_->process(get_source(), destination_);
  release();
}

void HalationKernel::prepare() {
  const Texture source = get_source();
  const QueueHandle queue = get_command_queue();
  const bool wait = get_wait_completed();
  const std::string& library = get_library_path();
  args_ = args(state_.halation_options, source->get_desc());
  TextureDesc desc = working_desc(source->get_desc(), args_.work);
  desc.pixel_format = kDefault2DPixelFormat;
  desc.mem_flags = kMemWorkTexture;
  keep_or_make(halation_, queue, desc);
  keep_or_make(resampled_, queue, desc);
  keep_or_make(mask_, queue, desc);

  // A blend of opacity 0 gives its bicubically sampled source: without smoothing the first blend
  // and both erosions, which only make the blends' overlays, would change nothing, and the last
  // blend is the bicubic resample of the frame.
  const bool smoothing = args_.smoothness != 0.0f;
  launch(get_kernel_name(), source, resampled_, [](CommandEncoder&) {});
  if (smoothing) {
    // halation_ is only scratch space for the eroded copy here; the contrast pass below overwrites
    // it.
    ErodeKernel(queue, resampled_, halation_, 1, 1, wait, library).process();
    blend_kernel_->set_opacity(args_.smoothness);
    blend_kernel_->set_overlay(halation_);
    blend_kernel_->process(resampled_, resampled_);
  }
  // The mask is taken from the full-size source, not from the smoothed working copy, and then
  // dilated in place.
  mask_kernel_->process(source, mask_);
  DilateKernel(queue, mask_, mask_, args_.dilation, 1, wait, library).process();
  {
    // One blur object serves three runs. The mask and the first glow pass use the first radii and
    // transform, so both must run before the setters below switch the object to the second set.
    GaussianBlur blur(queue, resampled_, halation_, args_.radius, args_.first, 0, kBlurAccuracy,
                      wait, library);
    blur.process(mask_, mask_);
    contrast_kernel_->process(resampled_, halation_);
    blur.process(halation_, halation_);
    blur.set_channel_transform(args_.second);
    blur.set_radius(args_.second_radius);
    blur.process(halation_, halation_);
  }
  if (smoothing) {
    // Erodes in place, which destroys the working copy, so this must follow the contrast pass that
    // reads it. The blend then replaces the eroded image with the final resampled frame for the
    // layer.
    ErodeKernel(queue, resampled_, resampled_, 1, 1, wait, library).process();
    blend_kernel_->set_opacity(args_.smoothness);
    blend_kernel_->set_overlay(resampled_);
    blend_kernel_->process(source, resampled_);
  } else {
    ResampleKernel(queue, source, resampled_, kBicubic, wait, library).process();  // the blend's bicubic source
  }
}

}  // namespace vantrell
