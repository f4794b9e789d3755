// The chromatic aberration reduction kernel's passes and arguments on the recording back end.
#include "kernels/ca_reduction.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/kernels/effect_recording_fixture.h"

namespace vantrell {
namespace {

// Checks what the kernel asks the device to do, without computing pixels. The static args() is
// called directly for the working size and blur radius, while process() is run on a recording back
// end whose launches are then looked up by kernel name. The textures bound to successive launches
// are compared by identity, which pins down how the passes hand their results on.
class CAReductionTest : public testing::EffectRecordingTest {};

// basic_size caps the working height and the width follows in proportion, rounded down: 1920 *
// 1000 / 1080 = 1777.8 gives 1777. A frame already lower than the cap is not enlarged, and zero,
// negative or NaN means no cap.
TEST_F(CAReductionTest, WorkingSizes) {
  struct Case {
    std::uint64_t width, height;
    float basic_size;
    std::uint64_t work_width, work_height;
  } cases[] = {
      {3840, 2160, 720.0f, 1280, 720},
      {1280, 540, 720.0f, 1280, 540},
      {1920, 1080, 1000.0f, 1777, 1000},
      {1920, 1080, 0.0f, 1920, 1080},
      {1920, 1080, -5.0f, 1920, 1080},
      {1920, 1080, std::numeric_limits<float>::quiet_NaN(), 1920, 1080},
      {4, 1080, 1.0f, 1, 1},  // never below one pixel
  };
  for (const auto& c : cases) {
    states::CAReduction options;
    options.basic_size = c.basic_size;
    const auto a = CAReductionKernel::args(options, make_texture_desc_2d(c.width, c.height));
    EXPECT_EQ(a.work.width, c.work_width) << c.width << "x" << c.height << " " << c.basic_size;
    EXPECT_EQ(a.work.height, c.work_height) << c.width << "x" << c.height << " " << c.basic_size;
  }
}

TEST_F(CAReductionTest, DetailsAndAmountArguments) {
  // At this frame size the radius is 0.06 per unit of details and the path's last argument is a
  // quarter of it: 50 gives 3.0 and 0.75. The average's argument grows more slowly, 2, 3, 4 while
  // the radius doubles twice.
  struct Case {
    float details, radius, argument, average;
  } cases[] = {{25.0f, 1.5f, 0.375f, 2}, {50.0f, 3.0f, 0.75f, 3}, {100.0f, 6.0f, 1.5f, 4}};
  for (const auto& c : cases) {
    State state;
    state.input.ca_reduction.details.value = c.details;
    CAReductionKernel kernel(queue_, state);
    // Drops whatever building the kernel recorded, so the lookups below see only the launches of
    // process().
    backend_->clear();
    kernel.process(frame(96, 54), frame(96, 54));
    const auto path = first(CAReductionKernel::kPathName);
    EXPECT_FLOAT_EQ(float_arg(path, 4), 0.5f) << c.details;
    EXPECT_FLOAT_EQ(float_arg(path, 5), c.argument) << c.details;
    EXPECT_EQ(int_arg(first("kernel_saturation_average"), 2), c.average) << c.details;
    EXPECT_FLOAT_EQ(CAReductionKernel::args(state.input.ca_reduction, make_texture_desc_2d(96, 54))
                        .blur_radius,
                    c.radius);
  }
}

// With amount or details 0 no pixel is on the path: the step copies its source, or does
// nothing in place.
TEST_F(CAReductionTest, AnEmptyPathCopiesTheSourceOrLeavesItInPlace) {
  // Each round zeroes one setting and leaves the other at its default, so either one alone must
  // empty the path.
  for (const bool no_details : {false, true}) {
    State state;
    (no_details ? state.input.ca_reduction.details : state.input.ca_reduction.amount).value = 0.0f;
    SCOPED_TRACE(no_details ? "details 0" : "amount 0");
    const Texture source = frame(96, 54), destination = frame(96, 54);
    backend_->clear();
    CAReductionKernel(queue_, state).process(source, destination);
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kernel_name, "kernel_vantrell_pass");
    EXPECT_EQ(texture_arg(launches[0], 0), source.get());
    EXPECT_EQ(texture_arg(launches[0], 1), destination.get());
    // Cleared again so that the copy recorded above is not counted against the in-place call.
    backend_->clear();
    CAReductionKernel(queue_, state).process(source, source);
    EXPECT_TRUE(backend_->launches().empty());
  }
}

TEST_F(CAReductionTest, PassesOnA4kFrame) {
  watch({CAReductionKernel::kReductionName});
  CAReductionKernel kernel(queue_, State{});
  const Texture source = frame(3840, 2160);
  kernel.process(source, source);
  // The default basic size brings 3840x2160 down to a third each way.
  EXPECT_EQ(first("kernel_bilinear").size, size_of(1280, 720));
  const auto path = first(CAReductionKernel::kPathName);
  EXPECT_EQ(path.size, size_of(1280, 720));
  EXPECT_EQ(texture_arg(path, 1), texture_arg(path, 2));  // C read and written in place
  // The mask widened out of place into the highlights' texture, which the full-size pass reads.
  const auto dilate = named("kernel_dilate");
  // The first widening reads the mask the path pass wrote, and the second writes over the
  // highlights. That is only possible after the path pass has read them as its argument 3.
  ASSERT_EQ(dilate.size(), 2u);
  EXPECT_EQ(texture_arg(dilate[0], 0), texture_arg(path, 1));
  EXPECT_EQ(texture_arg(dilate[1], 1), texture_arg(path, 3));
  const auto reduction = first(CAReductionKernel::kReductionName);
  EXPECT_EQ(reduction.size, size_of(960, 2160));  // four pixels a work item
  EXPECT_EQ(texture_arg(reduction, 0), source.get());
  EXPECT_EQ(texture_arg(reduction, 1), source.get());
  EXPECT_EQ(texture_arg(reduction, 2), texture_arg(path, 3));
  EXPECT_EQ(texture_size(CAReductionKernel::kReductionName, 3), size_of(1280, 720));
  // The reduction has to come last: it writes into the source texture, which the earlier passes
  // still need unchanged.
  EXPECT_EQ(sequence().back(), CAReductionKernel::kReductionName);
}

}  // namespace
}  // namespace vantrell
