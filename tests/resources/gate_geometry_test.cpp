/*
 * Works out by hand the zoom that makes a gate's opening fill a target, and the sizes that follow
 * from it. The corners and frame size determine fit_scale; make_fit_transform and
 * make_inverse_fit_transform blend that zoom with the overscan settings, and fit_texture_desc
 * applies the result to a texture size. Square gates in a 100 x 100 frame keep the numbers easy to
 * follow. The last tests cover shape lookup by id and what copies of a gate share.
 */
#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <ostream>

#include "resources/gate_catalogue.h"

namespace vantrell {
namespace {

const OverscanBundleDefinition& super_8mm() { return gate_catalogue()[0]; }

// A gate with a frame of 100 x 100 pixels and the opening from (l, t) to (r, b).
OverscanBundleDefinition square_gate(float l, float t, float r, float b) {
  // Only the frame size and corners are set; shapes and perforations stay at their defaults. The
  // corner order matches the catalogue: top left, bottom left, bottom right, top right.
  OverscanBundleDefinition gate;
  gate.frame_size = {100, 100};
  gate.corners = {{{l, t}, {l, b}, {r, b}, {r, t}}};
  return gate;
}

// Size is in pixels, 3640 - 780 = 2860 by 2204 - 50 = 2154, while the centre is a fraction of the
// frame: (50 + 2204) / 2 = 1127, and 1127 / 2254 = 0.5.
TEST(GateGeometryTest, SizeAndCentreOfTheSuper8Opening) {
  const math::float2 size = super_8mm().get_size();
  EXPECT_FLOAT_EQ(size.x(), 2860);
  EXPECT_FLOAT_EQ(size.y(), 2154);
  const math::float2 centre = super_8mm().get_center();
  EXPECT_FLOAT_EQ(centre.x(), 2210.0f / 4096.0f);
  EXPECT_FLOAT_EQ(centre.y(), 0.5f);
}

struct FitCase {
  const char* name;
  OverscanBundleDefinition gate;
  PixelSize target;
  std::uint64_t width, height;  // of the texture description
  float expected;
};

// Cases print as their names, not as raw bytes holding addresses.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitScaleTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitScaleTest, ZoomThatFillsTheTarget) {
  const FitCase& c = GetParam();
  EXPECT_NEAR(c.gate.fit_scale(c.target, make_texture_desc_2d(c.width, c.height)), c.expected, 1e-4);
}

// Super 8: a = 1.43217, b = 1.06964, centre factor 1.19887.
INSTANTIATE_TEST_SUITE_P(
    Gates, FitScaleTest,
    testing::Values(FitCase{"Super8HD", gate_catalogue()[0], {1920, 1080}, 4096, 2254, 1.71699f},
                    FitCase{"Super8SameAspect", gate_catalogue()[0], {4096, 2254}, 4096, 2254,
                            1.43217f * 1.19887f},
                    FitCase{"CentredHalf", square_gate(25, 25, 75, 75), {100, 100}, 100, 100, 2.0f},
                    FitCase{"CentredDouble", square_gate(-50, -50, 150, 150), {100, 100}, 100, 100, 0.5f},
                    // Off centre by 0.04 of the width: about 1.2 times the zoom.
                    FitCase{"OffCentre", square_gate(29, 25, 79, 75), {100, 100}, 100, 100,
                            2.0f * (1.0f + std::sqrt(0.04f))}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

struct InverseCase {
  const char* name;
  OverscanBundleDefinition gate;  // its fit scale for a 100 x 100 target and image
  float lens_zoom;
  float expected;
};

void PrintTo(const InverseCase& c, std::ostream* os) { *os << c.name; }

class InverseFitTest : public testing::TestWithParam<InverseCase> {};

// Lens zoom runs linearly from the smaller of fit and 1 / fit at 0 up to 1 at 100. A fit of 2
// gives 0.5 at zoom 0 and 0.5 + 0.5 x 0.5 = 0.75 at 50. A negative fit is expected to give 1 even
// at zoom 0.
TEST_P(InverseFitTest, LensZoomMapsOntoTheSmallerOfFitAndItsInverse) {
  const InverseCase& c = GetParam();
  states::Overscan overscan;
  overscan.lens_zoom.value = c.lens_zoom;
  EXPECT_FLOAT_EQ(c.gate.make_inverse_fit_transform(overscan, {100, 100}, make_texture_desc_2d(100, 100)),
                  c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InverseFitTest,
    testing::Values(InverseCase{"FitTwoZoomZero", square_gate(25, 25, 75, 75), 0, 0.5f},
                    InverseCase{"FitHalfZoomZero", square_gate(-50, -50, 150, 150), 0, 0.5f},
                    InverseCase{"FitTwoZoomHalf", square_gate(25, 25, 75, 75), 50, 0.75f},
                    InverseCase{"DefaultZoom", square_gate(25, 25, 75, 75), 100, 1.0f},
                    // A reversed opening gives a negative fit scale.
                    InverseCase{"NegativeFit", square_gate(75, 75, 25, 25), 0, 1.0f}),
    [](const testing::TestParamInfo<InverseCase>& info) { return std::string(info.param.name); });

// Scale is the percentage of the way from 1 to the fit scale. With a fit of 2, a scale of 50 gives
// 1 + 0.5 x (2 - 1) = 1.5; the default setting gives 1.
TEST(GateGeometryTest, ScaleMapsOntoOneToTheFitScale) {
  const OverscanBundleDefinition gate = square_gate(25, 25, 75, 75);
  const TextureDesc desc = make_texture_desc_2d(100, 100);
  states::Overscan overscan;
  EXPECT_FLOAT_EQ(gate.make_fit_transform(overscan, {100, 100}, desc), 1.0f);
  overscan.scale.value = 100;
  EXPECT_FLOAT_EQ(gate.make_fit_transform(overscan, {100, 100}, desc), 2.0f);
  overscan.scale.value = 50;
  EXPECT_FLOAT_EQ(gate.make_fit_transform(overscan, {100, 100}, desc), 1.5f);
}

// The height is taken from the target and the width follows: 1080 x 1077 / 2254 = 516.04, cut to
// 516. The target width of 1920 does not show in the result, and format and label carry over.
TEST(GateGeometryTest, FitTextureDescByHeightKeepsTheAspect) {
  states::Overscan overscan;
  TextureDesc strip = make_texture_desc_2d(1077, 2254, kPixelFloatFull);
  strip.label = "strip";
  const TextureDesc fitted = super_8mm().fit_texture_desc(overscan, {1920, 1080}, strip, true);
  EXPECT_EQ(fitted.width, 516u);
  EXPECT_EQ(fitted.height, 1080u);
  EXPECT_EQ(fitted.pixel_format, kPixelFloatFull);
  EXPECT_EQ(fitted.label, "strip");
}

TEST(GateGeometryTest, FitTextureDescByWidthFollowsTheScale) {
  const OverscanBundleDefinition gate = square_gate(25, 25, 75, 75);
  states::Overscan overscan;
  overscan.scale.value = 100;  // zoom 2
  const TextureDesc fitted = gate.fit_texture_desc(overscan, {200, 100}, make_texture_desc_2d(100, 50), false);
  EXPECT_EQ(fitted.width, 400u);   // floor(2 x 200)
  EXPECT_EQ(fitted.height, 200u);  // floor(200 / 100 x 50 x 2)
}

// A frame a few pixels across: a side that would come out under one pixel keeps one.
TEST(GateGeometryTest, FitTextureDescKeepsOnePixel) {
  // The scaled side is cut to a whole number and then raised to at least one, so 0.48 becomes 0
  // and then 1. `by_height` says which side copies the target; in the second row that side stays
  // 3.
  const struct {
    PixelSize target;
    TextureDesc desc;
    bool by_height;
    std::uint64_t width, height;
  } cases[] = {
      {{1, 1}, make_texture_desc_2d(1077, 2254), true, 1, 1},   // floor(0.48)
      {{2, 3}, make_texture_desc_2d(1077, 2254), true, 1, 3},   // floor(1.43)
      {{2, 1}, make_texture_desc_2d(4000, 100), false, 2, 1},   // height floor(0.05)
      {{5, 3}, make_texture_desc_2d(4000, 1000), false, 5, 1},  // height floor(1.25)
  };
  const OverscanBundleDefinition gate = square_gate(25, 25, 75, 75);
  const states::Overscan overscan;  // zoom 1
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.target.width << "x" << c.target.height << " " << c.by_height);
    const TextureDesc fitted = gate.fit_texture_desc(overscan, c.target, c.desc, c.by_height);
    EXPECT_EQ(fitted.width, c.width);
    EXPECT_EQ(fitted.height, c.height);
  }
}

TEST(GateGeometryTest, FindShapeComparesIdsExactly) {
  const OverscanBundleDefinition& super_16mm = gate_catalogue()[2];
  EXPECT_EQ(&super_16mm.find_shape("film_gate_neat_Sharp"), &super_16mm.shapes[1]);
  // Caught by hand because EXPECT_THROW checks the type but not the message, which is compared in
  // full here, trailing space included.
  try {
    super_16mm.find_shape("film_gate_neat_sharp");
    FAIL() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Vantrell error: Gate film_gate_neat_sharp not found: ");
  }
  for (const std::size_t g : {0u, 1u, 3u, 4u, 5u, 6u}) {
    EXPECT_EQ(&gate_catalogue()[g].find_shape("film_gate_neat_sharp"), &gate_catalogue()[g].shapes[1]);
    EXPECT_THROW(gate_catalogue()[g].find_shape("film_gate_neat_Sharp"), std::runtime_error);
  }
}

// Copying a gate duplicates its shape records but not the images behind them: the pointers stay
// equal, so the lists must outlive the copies.
TEST(GateGeometryTest, CopiesShareTheImageLists) {
  const OverscanBundleDefinition copy = super_8mm();
  EXPECT_EQ(copy.shapes[0].images, super_8mm().shapes[0].images);
  EXPECT_NE(&copy.shapes[0].patch, &super_8mm().shapes[0].patch);
  EXPECT_EQ(copy.perforations[1].images, super_8mm().perforations[1].images);
}

}  // namespace
}  // namespace vantrell
