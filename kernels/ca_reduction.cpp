/*
 * Builds a mask of edges on a reduced copy of the source, then corrects the full-size source along
 * it. process() derives the settings, allocates three working textures, runs the passes in a fixed
 * order and resets the textures, so none is held after a full run. The two kernels made by the
 * constructor take their extra textures and values from the members through callbacks, so those
 * members must hold the current run's state when each kernel is launched.
 */
#include "kernels/ca_reduction.h"

#include <cmath>
#include <utility>

#include "gpu/arg_list.h"
#include "gpu/kernels/edges_detector.h"
#include "gpu/kernels/gaussian_blur.h"
#include "gpu/kernels/morphology.h"
#include "gpu/kernels/saturation_average.h"
#include "gpu/scratch.h"

namespace vantrell {
namespace {

constexpr float kHighlightsSlope = 12.75f;

}  // namespace

CAReductionKernel::Args CAReductionKernel::args(const states::CAReduction& options,
                                                const TextureDesc& source) {
  Args a;
  a.work = working_size(source.width, source.height, options.basic_size);
  const float d = RangedValue::map(options.details);
  a.blur_radius = d;
  a.amount = RangedValue::map(options.amount);
  a.details = d * 0.25f;
  // Half of d is rounded up before one is added: d of 5 gives 2.5, then 3, then 4, and d of 0
  // still gives 1.
  a.average_radius = static_cast<std::uint64_t>(std::ceil(d * 0.5f) + 1.0f);
  return a;
}

bool CAReductionKernel::identity(const Args& a) { return a.amount == 0.0f || a.details == 0.0f; }

CAReductionKernel::CAReductionKernel(QueueHandle queue, const State& state, Texture source,
                                     Texture destination, bool wait_completed,
                                     std::string library_path)
    : ResampleKernel(queue, source, destination, 0, wait_completed, library_path),
      state_(state),
      final_destination_(destination) {
  if (source) prepare_textures();
  path_kernel_ = std::make_shared<Kernel>(queue, kPathName, source, ca_path_, wait_completed,
                                          library_path);
  reduction_kernel_ =
      std::make_shared<CAReductionPass>(queue, kReductionName, source, destination, wait_completed, library_path);
  path_kernel_->set_setup_callback([this](CommandEncoder& encoder) {
    ArgList(encoder, 2).texture(ca_path_).texture(highlights_).f32(args_.amount).f32(args_.details);
  });
  reduction_kernel_->set_setup_callback([this](CommandEncoder& encoder) {
    ArgList(encoder, 2).texture(ca_path_).texture(downscaled_);
  });
}

CAReductionKernel::~CAReductionKernel() = default;

void CAReductionKernel::prepare_textures() {
  const Texture source = get_source();
  if (!source) return;
  args_ = args(state_.input.ca_reduction, source->get_desc());
  // Float working images: full precision, and plain loads in the full-size pass.
  const TextureDesc desc = make_texture_desc_2d(args_.work.width, args_.work.height, kPixelFloatFull);
  keep_or_make(downscaled_, get_command_queue(), desc);
  keep_or_make(ca_path_, get_command_queue(), desc);
  keep_or_make(highlights_, get_command_queue(), desc);
}

void CAReductionKernel::release_textures() {
  downscaled_.reset();
  ca_path_.reset();
  highlights_.reset();
  forget_textures({path_kernel_.get(), reduction_kernel_.get()});
}

void CAReductionKernel::process() {
  const Texture source = get_source();
  const QueueHandle queue = get_command_queue();
  const bool wait = get_wait_completed();
  const std::string& library = get_library_path();
  // Needs a source. The test uses freshly derived values, so an idle setting costs no working
  // textures and leaves args_ untouched.
  if (identity(args(state_.input.ca_reduction, source->get_desc()))) {
    if (source != final_destination_) copy_texture(*this, library, source, final_destination_);
    return;
  }
  prepare_textures();
  launch(get_kernel_name(), source, downscaled_, [](CommandEncoder&) {});
  GaussianBlur(queue, {}, {}, args_.blur_radius,
               log_linear_forward({kHighlightsSlope, kHighlightsSlope, kHighlightsSlope, 0.0f}, {1, 1, 1, 0}), 0,
               kHighlightsAccuracy, wait, library)
      .process(downscaled_, highlights_);
  EdgesDetector(queue, kEdges, {}, {}, wait, library).process(downscaled_, ca_path_);
  // ca_path_ holds the edges on entry, bound as argument 2, and the mask on exit.
  path_kernel_->process(downscaled_, ca_path_);
  // Widened into the highlights' texture, free by now (in place it would go through a scratch copy).
  DilateKernel(queue, ca_path_, highlights_, 1, 1, false, kDefaultLibraryPath).process();
  // The reduction callback binds ca_path_, so the widened mask has to take that name; without the
  // swap the pass would read the mask as it was before widening.
  std::swap(ca_path_, highlights_);
  // Averages the reduced copy in place, so it must follow the blur, edge and path passes, which
  // read the copy unaveraged.
  SaturationAverage(queue, {}, {}, args_.average_radius, 1, wait, library)
      .process(downscaled_, downscaled_);
  reduction_kernel_->process(source, final_destination_);
  release_textures();
}

}  // namespace vantrell
