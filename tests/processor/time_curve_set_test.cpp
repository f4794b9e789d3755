/*
 * Drives TimeCurveSet::update frame by frame and checks the fields it writes back into a State:
 * print exposure, gate weave and the amount factors of film damage. The State passed in is a new
 * copy of the same settings each frame, so progress along the curves lives in the set and not in
 * the State. The curves draw from one shared random engine, which is why seeding comes before the
 * set is built wherever a test depends on particular draws. The last test lets two sets draw at
 * once and then repeats a seeded run on one thread.
 */
#include "processor/time_curve_set.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/random.h"

namespace vantrell {
namespace {

State base_state() {
  State s = get_default_state();
  s.output.opacity.value = 100.0f;
  return s;
}

// Runs `frames` updates on copies of `s` and returns the last frame's State.
State run(TimeCurveSet& set, const State& s, int frames) {
  // With zero frames the loop is skipped and the caller gets `s` back unchanged.
  State frame = s;
  for (int i = 0; i < frames; ++i) {
    // Start again from `s`, because update writes its result into the same State. Feeding a frame
    // back in would pile up offsets: with an exposure of 3, the second frame would start from 3
    // plus the first offset.
    frame = s;
    set.update(frame);
  }
  return frame;
}

TEST(TimeCurveSetTest, PrintExposureFollowsBreathAndPrintSwitches) {
  struct Case {
    const char* what;
    bool breath, print;
    bool offset_added;  // false: bare offset, or defaults when breath is off
  } cases[] = {
      {"breath on, print on", true, true, true},
      {"breath on, print off", true, false, false},
      {"breath off, print off", false, false, false},
      {"breath off, print on", false, true, true},
  };
  const State defaults = get_default_state();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reseeding for each case makes its draws independent of the cases that ran before it.
    random::seed_all(5);
    TimeCurveSet set;
    State s = base_state();
    s.film_breath.enabled = c.breath;
    s.print_options.enabled = c.print;
    s.print_options.exposure = 3.0f;
    // The first value of every curve is its start, 0.
    const State first = run(set, s, 1);
    // The set carries on from the call above, so these are updates 2 to 5 and `later` holds the
    // fifth.
    const State later = run(set, s, 4);
    // The impact setting maps to the largest distance the breath may move the exposure either way
    // from its base.
    const float range = RangedValue::map(s.film_breath.exposure.impact, false);
    if (!c.breath && !c.print) {
      // With both switches off the input's exposure of 3 does not survive: update puts the default
      // print options in its place.
      EXPECT_EQ(later.print_options.exposure, defaults.print_options.exposure);
      EXPECT_EQ(later.print_options.tonal_contrast, defaults.print_options.tonal_contrast);
      EXPECT_EQ(later.print_options.color_head.yellow, defaults.print_options.color_head.yellow);
    } else if (!c.breath) {
      EXPECT_EQ(later.print_options.exposure, 3.0f);  // factor 0
    } else {
      // With print on the result is 3 plus the offset; with print off the input's 3 is ignored and
      // the offset stands alone around 0.
      const float base = c.offset_added ? 3.0f : 0.0f;
      EXPECT_EQ(first.print_options.exposure, base);
      EXPECT_NE(later.print_options.exposure, base);
      EXPECT_LE(std::fabs(later.print_options.exposure - base), range);
    }
  }
}

TEST(TimeCurveSetTest, GateWeave) {
  random::seed_all(9);
  TimeCurveSet set;
  State s = base_state();
  s.gate_weave.enabled = false;
  State off = run(set, s, 5);
  // Switched off, the weave must leave a neutral transform: no shift, no rotation and a scale of
  // 1.
  EXPECT_EQ(off.gate_weave.translate_x, 0.0f);
  EXPECT_EQ(off.gate_weave.translate_y, 0.0f);
  EXPECT_EQ(off.gate_weave.angle, 0.0f);
  EXPECT_EQ(off.gate_weave.scale, 1.0f);

  s.gate_weave.enabled = true;
  const State on = run(set, s, 5);
  EXPECT_NE(on.gate_weave.translate_x, 0.0f);
  // This relies on auto_zoom being on in the default State. Switching it off below brings the
  // scale back to exactly 1 while the weave itself stays enabled.
  EXPECT_LT(on.gate_weave.scale, 1.0f);
  const float x = RangedValue::map(s.gate_weave.translate_curve_x.impact, false);
  EXPECT_LE(std::fabs(on.gate_weave.translate_x), x);
  s.gate_weave.auto_zoom = false;
  EXPECT_EQ(run(set, s, 1).gate_weave.scale, 1.0f);
}

TEST(TimeCurveSetTest, DamageAmountFactors) {
  struct Case {
    const char* what;
    bool amount_jitter;
    int period;
    bool freeze;
  } cases[] = {
      {"jitter, period 1", true, 1, false},
      {"jitter, period 3", true, 3, false},
      {"no jitter", false, 3, false},
      {"frozen", true, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    random::seed_all(13);
    TimeCurveSet set;
    State s = base_state();
    s.film_damage.enabled = true;
    s.film_damage.amount_jitter = c.amount_jitter;
    s.film_damage.period = c.period;
    s.film_damage.freeze = c.freeze;
    auto types = s.film_damage.get_damage_types();
    // An empty list would let the loops below pass without checking a single factor.
    ASSERT_FALSE(types.empty());
    for (auto& t : types) {
      // A marker that differs from 1 but lies within 0.01 to 1. In the frozen case it must come
      // back untouched, which shows that update wrote nothing. `types` is a local list, so each
      // edit has to be stored back through set_damage_type.
      t.amount_factor = 0.123f;
      s.film_damage.set_damage_type(t);
    }
    for (int frame = 0; frame < 40; ++frame) {
      State f = s;
      set.update(f);
      for (const auto& t : f.film_damage.get_damage_types()) {
        // Freeze is tested first because it wins over the other settings: the frozen case also has
        // jitter on and period 3, which would otherwise give a varying factor.
        if (c.freeze) {
          EXPECT_EQ(t.amount_factor, 0.123f);
        } else if (!c.amount_jitter || c.period < 2) {
          EXPECT_EQ(t.amount_factor, 1.0f);
        } else {
          EXPECT_GE(t.amount_factor, 0.01f);
          EXPECT_LE(t.amount_factor, 1.0f);
        }
      }
    }
  }
}

// Enables the two effects whose output seeded_path records.
State curve_state() {
  State s = base_state();
  s.film_breath.enabled = true;
  s.gate_weave.enabled = true;
  return s;
}

// The exposures and weave angles of 30 frames of a set seeded with 21.
std::vector<float> seeded_path(const State& s) {
  // Seed before the set exists, so that a draw made while building it would also come from the
  // seeded sequence. This resets the engine for the whole process, so no other thread may be
  // drawing at the time.
  random::seed_all(21);
  TimeCurveSet set;
  std::vector<float> out;
  for (int i = 0; i < 30; ++i) {
    State f = s;
    set.update(f);
    // Each frame adds two values, so the path holds 60 in all.
    out.push_back(f.print_options.exposure);
    out.push_back(f.gate_weave.angle);
  }
  return out;
}

TEST(TimeCurveSetTest, SeededSetsRepeat) {
  const State s = curve_state();
  // Both calls reseed, so it does not matter which one the compiler evaluates first. The floats
  // must match exactly.
  EXPECT_EQ(seeded_path(s), seeded_path(s));
}

// Two sets drawing from the shared engine at once: every value stays within its curve's
// bounds, and the engine still repeats a seeded run afterwards.
TEST(TimeCurveSetConcurrencyTest, TwoSetsFromTwoThreads) {
  State s = curve_state();
  s.print_options.enabled = true;
  s.print_options.exposure = 3.0f;
  s.film_damage.enabled = true;
  s.film_damage.period = 3;
  const float exposure_range = RangedValue::map(s.film_breath.exposure.impact, false);
  const float x_range = RangedValue::map(s.gate_weave.translate_curve_x.impact, false);
  const float y_range = RangedValue::map(s.gate_weave.translate_curve_y.impact, false);
  // Recorded before the threads start, as the reference for the run after they have ended.
  const std::vector<float> before = seeded_path(curve_state());
  // Each thread builds its own set and only reads `s`, copying it for each frame.
  auto work = [&] {
    TimeCurveSet set;
    for (int i = 0; i < 300; ++i) {
      State f = s;
      // Cycles through the periods 1, 2, 3, 4, so the setting differs from the previous frame's at
      // each update after the first.
      f.film_breath.period = 1 + i % 4;
      set.update(f);
      EXPECT_LE(std::fabs(f.print_options.exposure - 3.0f), exposure_range);
      EXPECT_LE(std::fabs(f.gate_weave.translate_x), x_range);
      EXPECT_LE(std::fabs(f.gate_weave.translate_y), y_range);
      for (const auto& t : f.film_damage.get_damage_types()) {
        // The range includes 1, so the check holds whether or not the default State has amount
        // jitter on.
        EXPECT_GE(t.amount_factor, 0.01f);
        EXPECT_LE(t.amount_factor, 1.0f);
      }
    }
  };
  std::thread a(work), b(work);
  // Both threads must have ended before seeded_path runs again, since a foreign draw after its
  // seeding would shift the sequence.
  a.join();
  b.join();
  EXPECT_EQ(seeded_path(curve_state()), before);
}

}  // namespace
}  // namespace vantrell
