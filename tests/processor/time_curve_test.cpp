/*
 * Checks the values RandomTimeCurve hands out, one per next_value call. A block begins at the
 * start value and then runs in straight lines between random knots, one every `period` values;
 * after period x length values the next block begins at the start value again. Calling update with
 * different settings restarts the curve, while equal settings let it carry on. Tests that depend
 * on the drawn numbers seed the shared engine before they build the curve.
 */
#include "processor/time_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "common/random.h"

namespace vantrell {
namespace {

std::vector<float> draw(RandomTimeCurve& curve, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(curve.next_value());
  return out;
}

TEST(RandomTimeCurveTest, FilmBreathDefaultsFollowKnotsEveryThreeFrames) {
  random::seed_all(42);
  RandomTimeCurve curve(-1.0f, 1.0f, 0.0f, 3, 24, false);
  // A block is 3 x 24 = 72 values long, so the 73rd is the first of the second block.
  const auto v = draw(curve, 73);
  EXPECT_EQ(v[0], 0.0f);
  // Values 1 and 2 lie on the line from the start (0) to knot 3.
  const float knot3 = v[3];
  EXPECT_NEAR(v[1], knot3 / 3.0f, 1e-6);
  EXPECT_NEAR(v[2], 2.0f * knot3 / 3.0f, 1e-6);
  for (float x : v) {
    EXPECT_GE(x, -1.0f);
    EXPECT_LE(x, 1.0f);
  }
  // The 73rd call starts a new block at the start value.
  EXPECT_EQ(v[72], 0.0f);
  // The same seed reproduces the path.
  random::seed_all(42);
  RandomTimeCurve again(-1.0f, 1.0f, 0.0f, 3, 24, false);
  EXPECT_EQ(draw(again, 73), v);
}

TEST(RandomTimeCurveTest, PeriodOneReturnsEveryKnot) {
  // Periods of 0 and -5 must act like 1, where each value is a knot and a block has just 4 values.
  for (int period : {1, 0, -5}) {
    SCOPED_TRACE(period);
    random::seed_all(7);
    // The start of 0.5 lies outside the bounds 2 to 3, so a block start cannot be mistaken for a
    // knot.
    RandomTimeCurve curve(2.0f, 3.0f, 0.5f, period, 4, false);
    const auto v = draw(curve, 6);
    EXPECT_EQ(v[0], 0.5f);
    for (int i = 1; i < 4; ++i) {
      EXPECT_GE(v[i], 2.0f);
      EXPECT_LE(v[i], 3.0f);
    }
    EXPECT_EQ(v[4], 0.5f);  // next block
    EXPECT_GE(v[5], 2.0f);
  }
}

TEST(RandomTimeCurveTest, ParameterChangesRestartAtStart) {
  struct Case {
    const char* what;
    float min, max;
    int period, length;
    bool every_frame;
    bool restarts;
  } cases[] = {
      {"unchanged", -1, 1, 3, 24, false, false},
      {"period", -1, 1, 4, 24, false, true},
      {"length", -1, 1, 3, 25, false, true},
      {"range", -2, 1, 3, 24, false, true},
      {"every frame", -1, 1, 3, 24, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    random::seed_all(3);
    RandomTimeCurve curve(-1.0f, 1.0f, 0.25f, 3, 24, false);
    // Five draws leave the curve between its knots at 3 and 6, so a next value of 0.25 can only be
    // expected after a restart.
    draw(curve, 5);
    curve.update(c.min, c.max, c.period, c.length, c.every_frame);
    const float next = curve.next_value();
    if (c.restarts) {
      EXPECT_EQ(next, 0.25f);
    } else {
      EXPECT_NE(next, 0.25f);
    }
  }
}

TEST(RandomTimeCurveTest, NanBoundCountsAsAChange) {
  random::seed_all(3);
  RandomTimeCurve curve(-1.0f, 1.0f, 0.25f, 3, 24, false);
  draw(curve, 5);
  // NaN compares unequal to any number, itself included. This call makes it the stored lower bound
  // that the next call is compared with.
  curve.update(std::numeric_limits<float>::quiet_NaN(), 1.0f, 3, 24, false);
  curve.update(-1.0f, 1.0f, 3, 24, false);  // differs from the stored NaN bound
  EXPECT_EQ(curve.next_value(), 0.25f);
}

// With random steps the path may overshoot its knots, but it never reads outside its table.
TEST(RandomTimeCurveTest, EveryFrameAndZeroLengthStayFinite) {
  random::seed_all(11);
  RandomTimeCurve jitter(-0.5f, 1.3f, 1.0f, 7, 5, true);
  for (float v : draw(jitter, 500)) EXPECT_TRUE(std::isfinite(v));
  RandomTimeCurve empty(0.0f, 1.0f, 0.0f, 3, 0, false);
  EXPECT_NO_THROW(draw(empty, 10));
  // Takes the existing curve to period 0 and length -4, so update has to cope with such settings
  // as well as the constructor does.
  empty.update(0.0f, 1.0f, 0, -4, true);
  EXPECT_NO_THROW(draw(empty, 10));
}

TEST(RandomTimeCurveConcurrencyTest, ConcurrentUpdateAndDraw) {
  RandomTimeCurve curve(-1.0f, 1.0f, 0.0f, 3, 24, false);
  std::thread drawer([&] { draw(curve, 20000); });
  std::thread updater([&] {
    // The period changes with each call, so each update restarts the curve while the other thread
    // is drawing.
    for (int i = 0; i < 2000; ++i) curve.update(-1.0f, 1.0f, 1 + i % 5, 24 + i % 3, i % 2 == 0);
  });
  drawer.join();
  updater.join();
  // Each update passes the same bounds, so the result does not depend on how the threads
  // interleave.
  EXPECT_EQ(curve.get_lower(), -1.0f);
  EXPECT_EQ(curve.get_upper(), 1.0f);
}

}  // namespace
}  // namespace vantrell
