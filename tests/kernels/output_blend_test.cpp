// Output blend's argument table on the recording back end and its maths on the host.
#include "kernels/output_blend.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/shaders/shared/output_blend.h"
#include "tests/support/recording_fixture.h"
#include "tests/kernels/launch_args.h"

namespace vantrell {
namespace {

// Checks the output blend without a device. The recording back end shows which arguments and
// launch size the kernel produces and that a missing unprocessed image stops it, while the shared
// blend function is called directly on the host for its numbers.
class OutputBlendTest : public testing::RecordingTest {
 protected:
  Texture texture() const { return RecordingTest::texture(8, 4); }
};

TEST_F(OutputBlendTest, BindsTheUnprocessedImageAndTheMappedOpacityOverFourPixelsAWorkItem) {
  State state;
  state.output.opacity.value = 50.0f;
  const Texture unprocessed = texture();
  OutputBlendKernel kernel(queue_, state, unprocessed, texture(), texture());
  const recording::Launch launch = testing::only_launch(*backend_, kernel);
  EXPECT_EQ(launch.kernel_name, "kernel_vantrell_output_blend");
  // The 8 x 4 destination takes 8 / 4 = 2 work items a row, over 4 rows.
  EXPECT_EQ(launch.size, (LaunchSize{2, 4, 1}));
  EXPECT_EQ(texture_arg(launch, 2), unprocessed.get());
  // The helper also requires index 4 to be unbound, so the opacity is the last argument.
  testing::expect_scalar_args(launch, 3, {0.5f});
  EXPECT_EQ(OutputBlendKernel::args(State{}).opacity, 1.0f);
}

TEST_F(OutputBlendTest, WithoutAnUnprocessedImageThrowsNamingTheKernelAndLaunchesNothing) {
  // Construction accepts the empty texture; the exception comes from process().
  OutputBlendKernel kernel(queue_, State{}, {}, texture(), texture());
  try {
    kernel.process();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("kernel_vantrell_output_blend"), std::string::npos);
  }
  EXPECT_TRUE(backend_->launches().empty());
}

TEST_F(OutputBlendTest, OpacityZeroHalfAndOneGiveUnprocessedHalfWayAndProcessed) {
  const vntr_float4 processed = vntr_make_float4(0.9f, -0.2f, 3.0f, 0.1f);
  const vntr_float4 unprocessed = vntr_make_float4(0.1f, 0.6f, 1.0f, 0.7f);
  // At 0.5 the channels give (0.9 + 0.1) / 2 = 0.5, (-0.2 + 0.6) / 2 = 0.2 and (3 + 1) / 2 = 2.
  // The inputs -0.2 and 3.0 return unchanged at opacity 1, so nothing is clamped.
  const struct {
    float opacity;
    vntr_float4 expected;
  } cases[] = {{0.0f, unprocessed},
               {0.5f, vntr_make_float4(0.5f, 0.2f, 2.0f, 0.7f)},
               {1.0f, vntr_make_float4(0.9f, -0.2f, 3.0f, 0.7f)}};
  for (const auto& c : cases) {
    const vntr_float4 out = vntr_output_blend(processed, unprocessed, c.opacity);
    EXPECT_FLOAT_EQ(out.x, c.expected.x) << c.opacity;
    EXPECT_FLOAT_EQ(out.y, c.expected.y) << c.opacity;
    EXPECT_FLOAT_EQ(out.z, c.expected.z) << c.opacity;
    EXPECT_EQ(out.w, 0.7f) << c.opacity;
  }
}

}  // namespace
}  // namespace vantrell
