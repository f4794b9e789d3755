/*
 * Checks small maths helpers against fixed values: the range and zone curve functions, the matrix
 * that maps the unit square onto a quad, and the short float vectors with their limit on
 * initialiser lists.
 */
#include "common/ranges.h"
#include "common/vector_types.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vantrell::math {
namespace {

// Multiplies the row-major 3x3 matrix by (u, v, 1) and divides by w. The division matters for the
// projective quad, where w changes from corner to corner.
std::array<float, 2> apply(const std::array<float, 9>& m, float u, float v) {
  const float w = m[6] * u + m[7] * v + m[8];
  return {(m[0] * u + m[1] * v + m[2]) / w, (m[3] * u + m[4] * v + m[5]) / w};
}

TEST(RangesTest, NormaliseAndZoneCurve) {
  EXPECT_FLOAT_EQ(normalize({0.5f, 0.0f, 1.0f}), 0.5f);
  EXPECT_FLOAT_EQ(normalize({3.0f, 1.0f, 5.0f}), 1.5f);
  EXPECT_FLOAT_EQ(zone_curve(0.0f), 0.2f);
  EXPECT_FLOAT_EQ(zone_curve(1.0f), 1.0f);
}

TEST(RangesTest, UnitSquareToQuadMapsCorners) {
  const std::array<float, 8> quads[] = {
      {0.1f, 0.9f, 0.8f, 1.0f, 1.0f, 0.2f, 0.0f, 0.0f},   // projective
      {0.0f, 2.0f, 3.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f},   // affine
  };
  // In the order of the quads' x, y pairs: corner i belongs to q[2i] and q[2i + 1]. In the affine
  // quad, corner (1, 1) goes to (3, 2).
  const float corners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const auto& q : quads) {
    const auto m = unit_square_to_quad(q, true);
    for (int i = 0; i < 4; ++i) {
      const auto p = apply(m, corners[i][0], corners[i][1]);
      EXPECT_NEAR(p[0], q[2 * i], 1e-5);
      EXPECT_NEAR(p[1], q[2 * i + 1], 1e-5);
    }
  }
  // With the flag false the quad is ignored and the identity comes back.
  const auto identity = unit_square_to_quad(quads[0], false);
  EXPECT_EQ(identity, (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(VectorTypesTest, AccessorsAndScale) {
  float2 v{2.0f, 3.0f};
  v *= 2.0f;
  EXPECT_EQ(v.x(), 4.0f);
  EXPECT_EQ(v.y(), 6.0f);
  // A list shorter than the vector is accepted, and the missing w reads as zero.
  float4 c{1, 2, 3};
  EXPECT_EQ(c.z(), 3.0f);
  EXPECT_EQ(c.w(), 0.0f);
}

TEST(VectorTypesTest, ListsLongerThanTheVectorFail) {
  // Takes a callable so that the vector is built inside the try block. The text is the same for
  // all three lengths.
  const auto expect_too_long = [](auto make) {
    try {
      make();
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "Col::fixed: initialiser list is too long");
    }
  };
  expect_too_long([] { return float2{1, 2, 3}; });
  expect_too_long([] { return float3{1, 2, 3, 4}; });
  expect_too_long([] { return float4{1, 2, 3, 4, 5}; });
  const float3 full{1, 2, 3};
  float3 copy = full;
  copy.x() = 9.0f;
  EXPECT_EQ(full.x(), 1.0f);
}

}  // namespace
}  // namespace vantrell::math
