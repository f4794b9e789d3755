// False colours' palette, passes and argument tables on the recording back end and their
// maths on the host.
#include "kernels/false_colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/shaders/shared/false_colors.h"
#include "state/host_settings.h"
#include "tests/support/recording_fixture.h"
#include "tests/kernels/launch_args.h"
#include "tests/kernels/overlay_fixture.h"

namespace vantrell {
namespace {

class FalseColorsTest : public testing::RecordingTest {
 protected:
  // The overlay kind is set through a free function and outlives any one kernel, so a test that
  // left it at 1000 would mirror the legends of the next. It goes back to 0 here.
  void TearDown() override {
    set_overlay_kind(0);
    RecordingTest::TearDown();
  }

  // Small legends of their own, so that the passes can be followed.
  testing::ByteCache ramp_{{{0, testing::flat_png(64, 36, {255, 255, 255, 255})}}};
  testing::ByteCache scale_{{{0, testing::flat_png(64, 36, {127, 127, 127, 129})}}};
  // Holds the addresses of the two caches above, so the tests can read the decode counts after a
  // kernel has used them.
  FalseColorsKernel::Legends legends_{&ramp_, &scale_};
};

TEST_F(FalseColorsTest, PaletteFlattensToFortyEightFloatsInEntryOrder) {
  const std::vector<float> flat = make_false_color_palette();
  // Sixteen entries of three floats each, laid end to end.
  ASSERT_EQ(flat.size(), 48u);
  EXPECT_EQ((std::vector<float>(flat.begin(), flat.begin() + 3)),
            (std::vector<float>{0.28f, 0.16f, 0.31f}));
  EXPECT_EQ((std::vector<float>(flat.end() - 3, flat.end())),
            (std::vector<float>{0.80f, 0.10f, 0.05f}));
  // Index 3 * 7 + 1 = 22 is the second component of entry 7, so the layout is checked in the
  // middle as well as at both ends.
  EXPECT_EQ(flat[3 * 7 + 1], 0.64f);
}

TEST_F(FalseColorsTest, LumaZonesPickTheirEntries) {
  EXPECT_EQ(vntr_false_color_index(1.0f, 16), 15);
  // Luma above 1 is held at the last entry, while the negative and NaN cases below land on entry
  // 0, so such pixels still index inside the palette.
  EXPECT_EQ(vntr_false_color_index(7.5f, 16), 15);
  // 15 x 0.9999 = 14.9985 truncates to 14: the last entry begins at exactly 1.
  EXPECT_EQ(vntr_false_color_index(0.9999f, 16), 14);
  EXPECT_EQ(vntr_false_color_index(-0.3f, 16), 0);
  EXPECT_EQ(vntr_false_color_index(NAN, 16), 0);
  for (int k = 0; k < 16; ++k) {
    // The extra 1/30 puts the luma half way through zone k, since 15 x (k/15 + 1/30) = k + 0.5, so
    // rounding cannot tip it into a neighbour.
    EXPECT_EQ(vntr_false_color_index(k / 15.0f + 1.0f / 30.0f, 16), k) << k;
  }
  const vntr_float4 out = vntr_false_color({1, 1, 1, 0.3f}, 0.80f, 0.10f, 0.05f);
  // Alpha comes from the pixel; the palette supplies colour alone.
  EXPECT_EQ(out.w, 0.3f);
}

// A grey's luma is its value exactly: white takes entry 15, 0.9999 entry 14, every grey g
// entry trunc(15 g); colours keep the Rec.709 weights.
TEST_F(FalseColorsTest, GreysTakeTheEntryOfTheirValue) {
  EXPECT_EQ(vntr_false_color_index(vntr_false_color_luma({1, 1, 1, 1}), 16), 15);
  EXPECT_EQ(vntr_false_color_index(vntr_false_color_luma({0.9999f, 0.9999f, 0.9999f, 1}), 16), 14);
  // The steps of 1/3000 include the zone boundaries themselves: i = 200 gives g = 1/15, where
  // entry 1 begins.
  for (int i = 0; i <= 3000; ++i) {
    const float g = float(i) / 3000.0f;
    // Compared exactly, because a luma one rounding step below 1 would truncate to entry 14 and
    // take white out of the last zone.
    ASSERT_EQ(vntr_false_color_luma({g, g, g, 1}), g) << g;
    ASSERT_EQ(vntr_false_color_index(vntr_false_color_luma({g, g, g, 1}), 16), int(std::trunc(15.0f * g))) << g;
  }
  const vntr_float4 c{0.9f, 0.3f, 0.6f, 1.0f};
  // A colour needs to match the plain weighted sum only within rounding, unlike the greys above.
  EXPECT_NEAR(vntr_false_color_luma(c), vntr_luma_709(c), 1e-6f);
}

TEST_F(FalseColorsTest, ResolutionIndexOfWidths) {
  // The widths straddle the two limits: 1024 and 4096 still belong to the lower index, and one
  // pixel more moves to the next.
  const struct {
    std::uint64_t width;
    int index;
  } cases[] = {{1024, 0}, {1025, 1}, {4096, 1}, {4097, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(FalseColorsKernel::resolution_index(texture(c.width, 2)), c.index) << c.width;
  }
}

TEST_F(FalseColorsTest, LegendOnLaysTheRampColoursThenLaysTheScale) {
  const Texture source = texture(32, 18);
  const Texture destination = texture(32, 18);
  FalseColorsKernel kernel(queue_, true, {}, {}, false, "", legends_);
  kernel.process(source, destination);
  const auto launches = backend_->launches();
  std::vector<std::string> names;
  for (const auto& l : launches) names.push_back(l.kernel_name);
  // The two bicubic launches fit the legends to the frame. The ramp goes in before the mapping so
  // that it is coloured with the picture, and the scale after it so that it keeps its own colours.
  EXPECT_EQ(names, (std::vector<std::string>{"kernel_bicubic", "kernel_bicubic",
                                             "kernel_overlay_image", "kernel_falseColor",
                                             "kernel_overlay_image"}));
  ASSERT_EQ(launches.size(), 5u);
  EXPECT_EQ(texture_arg(launches[2], 0), source.get());
  EXPECT_EQ(texture_arg(launches[2], 1), destination.get());
  EXPECT_EQ(texture_arg(launches[2], 2), kernel.get_fitted_overlay().get());
  // From here on the work is done in place: the mapping has to read the destination, because the
  // source lacks the ramp.
  EXPECT_EQ(texture_arg(launches[3], 0), destination.get());
  EXPECT_EQ(texture_arg(launches[3], 1), destination.get());
  // 48 palette floats of 4 bytes; the scalar that follows is the number of entries.
  EXPECT_EQ(buffer_arg(launches[3], 2)->get_length(), 192u);
  testing::expect_scalar_args(launches[3], 3, {std::int32_t{16}});
  EXPECT_EQ(texture_arg(launches[4], 0), destination.get());
  EXPECT_EQ(texture_arg(launches[4], 2), kernel.scale_overlay().get_fitted_overlay().get());
  EXPECT_EQ(ramp_.decodes, 1);
  EXPECT_EQ(scale_.decodes, 1);
}

TEST_F(FalseColorsTest, LegendOffRunsTheMappingAloneFromTheSource) {
  const Texture source = texture(32, 18);
  const Texture destination = texture(32, 18);
  FalseColorsKernel kernel(queue_, false, {}, {}, false, "", legends_);
  kernel.process(source, destination);
  const recording::Launch launch = testing::only_launch(*backend_, kernel);
  EXPECT_EQ(launch.kernel_name, "kernel_falseColor");
  // With no ramp laid into the destination, the mapping reads the source directly and needs no
  // copy first.
  EXPECT_EQ(texture_arg(launch, 0), source.get());
  EXPECT_EQ(texture_arg(launch, 1), destination.get());
}

TEST_F(FalseColorsTest, OverlayKindMirrorsTheLegends) {
  const struct {
    std::int32_t kind;
    bool h, v;
  } cases[] = {{0, false, false}, {999, true, false}, {1000, false, true}};
  for (const auto& c : cases) {
    set_overlay_kind(c.kind);
    FalseColorsKernel kernel(queue_, true, texture(32, 18), texture(32, 18), false, "", legends_);
    // The kernel is itself the overlay for the ramp and holds a second one for the scale. The cast
    // gives both list elements one pointer type, and both overlays must mirror alike.
    for (const OverlayKernel* k : {static_cast<const OverlayKernel*>(&kernel), &kernel.scale_overlay()}) {
      EXPECT_EQ(k->args().is_h_flipped, c.h) << c.kind;
      EXPECT_EQ(k->args().is_v_flipped, c.v) << c.kind;
    }
  }
}

TEST_F(FalseColorsTest, UndecodableLegendsCopyTheSourceSkipTheScaleAndAreTriedAgain) {
  testing::ByteCache broken{{{0, testing::kCorruptPng}}};
  const Texture source = texture(32, 18);
  const Texture destination = texture(32, 18);
  // One cache stands in for both legends, so its decode count covers the attempts for the ramp and
  // the scale together.
  FalseColorsKernel kernel(queue_, true, {}, {}, false, "", {&broken, &broken});
  kernel.process(source, destination);
  const auto launches = backend_->launches();
  ASSERT_EQ(launches.size(), 2u);
  // The copy takes the place of the ramp overlay, so the mapping can still run in place on a
  // destination that holds the picture.
  EXPECT_EQ(launches[0].kernel_name, "kernel_vantrell_pass");
  EXPECT_EQ(texture_arg(launches[0], 0), source.get());
  EXPECT_EQ(texture_arg(launches[0], 1), destination.get());
  EXPECT_EQ(launches[1].kernel_name, "kernel_falseColor");
  EXPECT_EQ(texture_arg(launches[1], 0), destination.get());
  const int tries = broken.decodes;
  kernel.process(source, destination);
  // A failed decode is not remembered: the second frame tries again, and nothing is stored in the
  // cache.
  EXPECT_GT(broken.decodes, tries);
  EXPECT_EQ(broken.size(), 0u);
}

}  // namespace
}  // namespace vantrell
