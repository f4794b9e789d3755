// Every device-function name the classes launch is a kernel of the built program, and every
// kernel of the program is one of them. A new kernel adds its names to launched_names(), or to
// kCudaOnly when only the CUDA program holds the function.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gpu/clut.h"
#include "gpu/image_transfer.h"
#include "gpu/kernels/blend_kernel.h"
#include "gpu/kernels/edges_detector.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/film_grain_generator.h"
#include "gpu/kernels/gaussian_blur.h"
#include "gpu/kernels/morphology.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/kernels/resample_kernel.h"
#include "gpu/kernels/saturation_average.h"
#include "gpu/kernels/separable_blur.h"
#include "gpu/texture_holder.h"
#include "kernels/bloom.h"
#include "kernels/ca_reduction.h"
#include "kernels/clipping_colors.h"
#include "kernels/color_checker.h"
#include "kernels/color_head.h"
#include "kernels/false_colors.h"
#include "kernels/film_compression.h"
#include "kernels/film_damage.h"
#include "kernels/film_expand.h"
#include "kernels/film_print.h"
#include "kernels/film_profile.h"
#include "kernels/gate_weave.h"
#include "kernels/grain.h"
#include "kernels/halation.h"
#include "kernels/halation_bloom_mixer.h"
#include "kernels/input.h"
#include "kernels/output_blend.h"
#include "kernels/overlay.h"
#include "kernels/overscan_assembly.h"
#include "kernels/stream_transform.h"
#include "kernels/vignette.h"
#include "src/platforms/opencl/program_builder.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

// Checks two lists of kernel names against each other: the names launched_names() gathers from the
// constants of the kernel classes, and the names read from the program the back end built for the
// fixture's queue. One loop finds constants whose function the program lacks, the next finds
// program functions that have no constant in the list. The names in kCudaOnly are held to the
// opposite rule and must be absent here, so a name cannot pass in both lists. No kernel is
// launched.
class KernelNamesDeviceTest : public testing::DeviceTest {};

// The functions of the CUDA program only (the 8-bit grain variants).
const char* const kCudaOnly[] = {FilmGrainGenerator::k8BitName,
                                 impl::FilmGrainKernelImpl::k8BitName};

// The entries are the classes' own constants, not copied text, so a renamed constant is carried
// into the check unedited. Each becomes a std::string, which makes later comparisons go by content
// and not by pointer. Order and repeats do not matter, since the test only asks whether a name is
// present.
std::vector<std::string> launched_names() {
  std::vector<std::string> names = {
      PassKernel::kName,
      BlendKernel::kName,
      EdgesDetector::kName,
      FastBlur::kName,
      GaussianBlur::kName,
      FilmGrainGenerator::kName,
      ErodeKernel::kName,
      DilateKernel::kName,
      SaturationAverage::kName,
      SaturationAverage::kRowsName,
      SeparableBlurFunctions::kTransform,
      SeparableBlurFunctions::kRows,
      SeparableBlurFunctions::kColumns,
      SeparableBlurFunctions::kRowsFft,
      SeparableBlurFunctions::kColumnsFft,
      CLut3DIdentity::kName,
      CLutTransform::kName,
      TextureHolder::kCropKernel,
      TextureHolder::kFlipKernel,
      TextureHolder::kRotate90Kernel,
      kBufferToTextureKernel,
      kTextureToBufferKernel,
      kTextureWindowToBufferKernel,
      StreamTransform::kName,
      SourceBoost::kName,
      CameraProfileKernel::kName,
      WBKernel::kName,
      FilmCompression::kName,
      FilmExpandKernel::kName,
      HalationKernel::kMaskName,
      HalationKernel::kContrastName,
      HalationKernel::kLayerName,
      FilmBloomInverseMask::kName,
      FilmBloomEmitterKernel::kName,
      FilmBloomEmitterKernel::kBrightnessName,
      FilmBloomEmitterKernel::kInverseBlenderName,
      FilmBloomKernel::kMaskBlenderName,
      FilmBloomKernel::kGlowBlenderName,
      HalationBloomMixer::kName,
      HalationBloomMixer::kLayersName,
      CAReductionKernel::kPathName,
      CAReductionKernel::kReductionName,
      FilmBaseProfileKernel::kName,
      FilmNormalizeKernel::kName,
      FilmPrintKernel::kName,
      FilmPrintKernel::kTableName,
      impl::FilmGrainKernelImpl::kName,
      ScanGrainKernel::kName,
      ColorHeadKernel::kName,
      FilmSaturationKernel::kName,
      VignetteKernel::kName,
      OutputBlendKernel::kName,
      FalseColorsKernel::kColorName,
      OverlayKernel::kName,
      ClippingColorsKernel::kName,
      GateWeaveKernel::kName,
      ColorCheckerKernel::kName,
      OverscanAssembleKernel::kName,
      OverscanOverlayKernel::kName,
      TransformKernel::kName,
      ViewportOverlayKernel::kName,
  };
  // These classes keep their names in an array, so the whole range is appended and a name added to
  // the array is checked without a change here.
  names.insert(names.end(), std::begin(ResampleKernel::kNames), std::end(ResampleKernel::kNames));
  names.insert(names.end(), std::begin(impl::PatchNxKernel::kNames),
               std::end(impl::PatchNxKernel::kNames));
  return names;
}

TEST_F(KernelNamesDeviceTest, EveryLaunchedNameIsInTheProgramAndNoKernelIsUnnamed) {
  // The raw program handle is used within this one expression, so even a temporary returned by
  // program() outlives the call; only the names are kept.
  const auto in_program = opencl::kernel_names(testing::backend().program(queue()).program.get());
  // The set drops repeats, so the reverse check below reports an unnamed kernel once.
  const std::set<std::string> program(in_program.begin(), in_program.end());
  const std::vector<std::string> launched = launched_names();
  // EXPECT, unlike ASSERT, lets the loop go on, so one run lists every missing name.
  for (const std::string& name : launched) EXPECT_TRUE(program.count(name)) << name;
  // Without this direction a kernel added to the program but not to launched_names() would go
  // unnoticed, because the loop above only looks at names already listed.
  for (const std::string& name : program) {
    EXPECT_NE(std::find(launched.begin(), launched.end(), name), launched.end())
        << name << " has no named constant";
  }
  // A failure here means the OpenCL program has gained the function, so its name belongs in
  // launched_names() instead.
  for (const char* name : kCudaOnly) EXPECT_FALSE(program.count(name)) << name;
}

}  // namespace
}  // namespace vantrell
