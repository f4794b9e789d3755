// Loading the records that tool profiles hold: round trips, version gates, and the out ranges
// that never come from the text.

#include <string>

#include <gtest/gtest.h>

#include "state/json_text.h"
#include "state/look.h"
#include "state/temporal.h"

namespace vantrell::states {
namespace {

// The target is a parameter so that a test can choose what the record holds before loading.
// Members that the text does not supply then show whether the load keeps or resets them.
template <class T>
T round_trip(const T& source, T target = T{}) {
  from_json_text(json_text("profile", source), "profile", target);
  return target;
}

TEST(RecordLoadTest, GrainRoundTripKeepsOnlyTheValueOfScaleAndResolutionFactor) {
  Grain source;
  source.enabled = false;
  source.canvas_size = {1920.0f, 1080.0f};
  source.scale = {12.0f, 2.0f, 60.0f, 7.0f, 9.0f};
  source.amount = {33.0f, 5.0f, 95.0f};
  source.highlights.value = 12.5f;
  source.resolution_factor = {40.0f, 90.0f, 10.0f, 3.0f, 4.0f};
  source.cluster_size = 2.25f;
  source.rotation = 0.5f;
  source.is_colored = false;
  source.resolution_type = 2;
  source.type = 1;

  Grain expected = source;
  // The text holds min and max for scale, yet loading takes only the value. From {12, 2, 60, 7, 9}
  // just the 12 survives, and the other four numbers are those of a default Grain.
  expected.scale = Grain{}.scale;
  expected.scale.value = 12.0f;
  expected.resolution_factor = Grain{}.resolution_factor;
  expected.resolution_factor.value = 40.0f;
  EXPECT_EQ(round_trip(source), expected);
}

// Loading a Grain resets the whole record first, so what the target held before cannot survive,
// even for members the text lacks. Halation, below, behaves differently.
TEST(RecordLoadTest, GrainLoadStartsFromTheDefaults) {
  Grain target;
  target.include = false;
  target.type = 1;
  target.scale = {5.0f, 0.0f, 10.0f, 0.0f, 1.0f};
  // A version 2 text has no "type".
  std::string text = json_text("profile", Grain{});
  // The 25 characters are the quoted key, the colon, the space and the one-digit version. A Grain
  // version of two digits would need another length.
  text.replace(text.find("\"cereal_class_version\": 5"), 25, "\"cereal_class_version\": 2");
  // The 19 characters start at the comma before the key, so the object stays valid JSON once the
  // member is gone. The search depends on the writer's eight-space indent.
  text.erase(text.find(",\n        \"type\": 0"), 19);
  from_json_text(text, "profile", target);
  EXPECT_EQ(target, Grain{});
}

TEST(RecordLoadTest, HalationRoundTripAndVersionOneWithoutSmoothness) {
  Halation source;
  source.enabled = true;
  source.basic_size = 2160.0f;
  source.mask_view = {true, 0.5f};
  // The out ranges given here have to equal Halation's own defaults. They are not in the text, so
  // the loaded record has them from the default target.
  source.exposure.low = {10.0f, 0.0f, 50.0f, 0.0f, 0.95f};
  source.power.value = 70.0f;
  source.smoothness.value = 25.0f;
  source.opacity = {60.0f, 10.0f, 90.0f, 0.0f, 1.0f};
  EXPECT_EQ(round_trip(source), source);

  // Out ranges are never in the text: the target's stay.
  Halation changed_out = source;
  changed_out.power.out_max = 7.0f;
  changed_out.exposure.high.out_min = 0.5f;
  // The source's out_max of 7 and out_min of 0.5 are lost on the way, so the result equals the
  // record without them.
  EXPECT_EQ(round_trip(changed_out), source);

  std::string text = json_text("profile", source);
  text.replace(text.find("\"cereal_class_version\": 3"), 25, "\"cereal_class_version\": 1");
  // This erases to the end of the text, so it works only while smoothness is the last member
  // written; the closing braces of the record and the root are added back below.
  text.erase(text.find(",\n        \"smoothness\""));
  text += "\n    }\n}";
  Halation target;
  // The 3 must survive the load: a version 1 text leaves smoothness alone, whereas a Grain load
  // would have put the default back.
  target.smoothness.value = 3.0f;
  from_json_text(text, "profile", target);
  Halation expected = source;
  expected.smoothness.value = 3.0f;
  EXPECT_EQ(target, expected);
}

TEST(RecordLoadTest, BloomRoundTrip) {
  Bloom source;
  source.enabled = true;
  source.basic_size = 720.0f;
  source.mask_view.mode = true;
  source.edges_mask.edge_width = 6.0f;
  source.edges_mask.details_radius.value = 10.0f;
  source.bloom.thresholds = {90.0f, 5.0f, 95.0f};
  source.bloom.diffusion_amount = {20.0f, 0.0f, 50.0f, 0.0f, 1.0f};
  source.bloom.inverse_mask.edge_radius = 16.0f;
  source.impact.value = 99.0f;
  EXPECT_EQ(round_trip(source), source);
}

TEST(RecordLoadTest, TemporalRoundTrips) {
  FilmBreath breath;
  breath.enabled = true;
  breath.period = 8;
  breath.length = 48;
  // The out range of 0 to 4 must match the type's default, because the target supplies it, not the
  // text.
  breath.contrast.impact = {30.0f, 0.0f, 80.0f, 0.0f, 4.0f};
  breath.impact.value = 50.0f;
  EXPECT_EQ(round_trip(breath), breath);

  GateWeave weave;
  weave.enabled = true;
  weave.auto_zoom = false;
  weave.period = 5;
  weave.scale = 0.98f;
  weave.translate_x = 0.001f;
  weave.angle = -0.002f;
  weave.rotate.impact.value = 55.0f;
  weave.translate_curve_y.impact = {1.0f, 0.0f, 10.0f, 0.0f, 0.0025f};
  EXPECT_EQ(round_trip(weave), weave);
}

TEST(RecordLoadTest, MissingMemberIsAnError) {
  std::string text = json_text("profile", FilmBreath{});
  // Both spellings are eight characters long, so only the key changes. Members are looked up by
  // name, and an absent one throws instead of quietly keeping its default.
  text.replace(text.find("\"length\""), 8, "\"lenght\"");
  FilmBreath target;
  EXPECT_ANY_THROW(from_json_text(text, "profile", target));
}

// Texts the archive must not parse: each load throws and leaves the record as it was.
TEST(RecordLoadTest, UnsafeNumbersAreRefusedAndTheRecordIsUnchanged) {
  FilmBreath source;
  source.impact.value = 42.0f;
  const std::string text = json_text("profile", source);
  const std::string value = "\"value\": 42.0";
  ASSERT_NE(text.find(value), std::string::npos);
  // The replacement goes in as raw text, so a case can hold tokens that no JSON library would
  // write, such as 012 or a bare NaN.
  const auto with_value = [&](const std::string& number) {
    std::string changed = text;
    changed.replace(changed.find(value), value.size(), "\"value\": " + number);
    return changed;
  };
  // The error is the expected start of the message. Two cases differ in what overflows: 1e39 fits
  // a double but not a float, whose limit is near 3.4e38, while -1e309 is too large even for a
  // double.
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"350 zeros", with_value("0." + std::string(350, '0') + "1"), "Number longer than 32"},
      {"335 zeros", with_value("0." + std::string(335, '0') + "1"), "Number longer than 32"},
      {"long integer", with_value(std::string(40, '9')), "Number longer than 32"},
      {"NaN", with_value("NaN"), "Non-finite number"},
      {"Infinity", with_value("Infinity"), "Non-finite number"},
      {"-Infinity", with_value("-Infinity"), "Non-finite number"},
      {"float overflow", with_value("1e39"), "Number out of range (1e39)"},
      {"double overflow", with_value("-1e309"), "Number out of range (-1e309)"},
      {"deep nesting", with_value(std::string(100, '[') + std::string(100, ']')), "Nesting deeper than 64"},
      {"not a number", with_value("\"42\""), ""},
      {"malformed number", with_value("1.2.3"), "Malformed number (1.2.3)"},
      {"exponent without digits", with_value("1e"), "Malformed number (1e)"},
      {"leading zero", with_value("012"), "Malformed number (012)"},
      {"integer into a float member's neighbour", [&] {
         std::string changed = text;
         changed.replace(changed.find("\"period\": 3"), 12, "\"period\": 3000000000");
         return changed;
       }(), ""},
      {"cut short", text.substr(0, text.size() / 2), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FilmBreath target;
    // The default period is 3, so a 9 still in place afterwards shows that the record was neither
    // partly loaded nor reset.
    target.period = 9;
    const FilmBreath before = target;
    // Only cereal::Exception is caught, so a refusal by any other exception type fails the test.
    // ADD_FAILURE does not return, and the comparison with the earlier record still runs.
    try {
      from_json_text(c.text, "profile", target);
      ADD_FAILURE() << "loaded";
    } catch (const cereal::Exception& e) {
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
    EXPECT_EQ(target, before);
  }
  // The limits themselves load, and zero with a large exponent (which RapidJSON misreads);
  // numbers in strings are not numbers.
  FilmBreath target;
  from_json_text(with_value("0e39"), "profile", target);
  EXPECT_EQ(target.impact.value, 0.0f);
  // This is just under the largest float, the counterpart of the refused 1e39.
  from_json_text(with_value("3.4e38"), "profile", target);
  EXPECT_EQ(target.impact.value, 3.4e38f);
  from_json_text(with_value("-0.0000012345678901234567"), "profile", target);
  EXPECT_EQ(target.impact.value, -0.0000012345678901234567f);
  // The key and the string hold a NaN, an Infinity, a huge exponent and a long run of digits. The
  // check has to skip quoted text, or ordinary names and paths could be refused.
  EXPECT_NO_THROW(safe_json_text("{\"NaN\": \"Infinity 1e99 " + std::string(100, '0') + "\"}"));
}

}  // namespace
}  // namespace vantrell::states
