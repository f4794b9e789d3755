// Output blend on PoCL equals the shared host maths.
#include "kernels/output_blend.h"

#include <gtest/gtest.h>

#include "framework/shaders/shared/output_blend.h"
#include "tests/kernels/run_fixture.h"

namespace vantrell {
namespace {

// Runs the output blend kernel on a device at three opacities and compares each result with
// vntr_output_blend evaluated on the host for the same pixels. The unprocessed image is derived
// from the processed one, and both go to the kernel and to the host function.
class OutputBlendDeviceTest : public testing::KernelRunDeviceTest {};

TEST_F(OutputBlendDeviceTest, OpacityZeroHalfAndFullWithTheUnprocessedAlpha) {
  const QueueHandle queue = testing::queue();
  const std::vector<float> processed = testing::colour_ramp();
  const std::vector<float> unprocessed =
      testing::map_pixels(processed, [](vntr_float4 c) {
        // Each channel follows a different formula, so swapped images or channels would change the
        // result.
        return vntr_make_float4(1.0f - c.y, c.z * 0.5f, c.x + 0.2f, 1.0f - c.w);
      });
  const Texture unprocessed_texture =
      texture(testing::kRampWidth, testing::kRampHeight, unprocessed);
  for (const float value : {0.0f, 50.0f, 100.0f}) {
    SCOPED_TRACE(value);
    State state;
    state.output.opacity.value = value;
    const std::vector<float> out = run(
        processed, testing::kRampWidth, testing::kRampHeight,
        [&](Texture source, Texture destination) {
          return OutputBlendKernel(queue, state, unprocessed_texture, source, destination, true);
        });
    // Maps the control value by hand, 50 to 0.5, so the kernel's own mapping is tested too.
    const float opacity = value / 100.0f;
    std::vector<float> expected(out.size());
    for (std::size_t i = 0; i < out.size(); i += 4) {
      const vntr_float4 o = vntr_output_blend(
          vntr_make_float4(processed[i], processed[i + 1], processed[i + 2], processed[i + 3]),
          vntr_make_float4(unprocessed[i], unprocessed[i + 1], unprocessed[i + 2],
                           unprocessed[i + 3]),
          opacity);
      expected[i] = o.x;
      expected[i + 1] = o.y;
      expected[i + 2] = o.z;
      expected[i + 3] = o.w;
    }
    expect_near(out, expected, 1e-6f);
    // Tolerance 0: at opacity 0 the unprocessed image must come back exactly.
    if (value == 0.0f) expect_near(out, unprocessed, 0.0f);
    // Alpha comes from the unprocessed image even at opacity 100.
    for (std::size_t i = 3; i < out.size(); i += 4) ASSERT_EQ(out[i], unprocessed[i]);
  }
}

}  // namespace
}  // namespace vantrell
