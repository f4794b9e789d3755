/*
 * Pins down how text properties of camera and film profiles turn into typed values, and what a
 * caller gets when a property is absent or malformed. Tables of cases go through one generic
 * check, which derives the requested type from the expected value and calls the reader's property
 * getter with it. The documents are built in memory with no payload content, so no file or key
 * takes part. The remaining tests cover dates and floats: the fallback to the current time, and
 * the strict parsing rules underneath.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <variant>

#include "src/profile_files/clut_reader.h"
#include "src/profile_files/mlut_reader.h"
#include "src/profile_files/profile_properties.h"

namespace vantrell {
namespace {

// The property types each reader offers.
using ClutValue = std::variant<std::string, std::int32_t, bool>;
using MlutValue = std::variant<std::string, std::int32_t, float, bool, std::int64_t>;

// One lookup and its result. The alternative held by `expected` also decides which type is
// requested, so a literal must have the exact type: std::int32_t{12}, not a string "12".
template <typename Value>
struct Case {
  const char* name;
  XmpProperties properties;
  const char* property;
  Value expected;
};

template <typename Value, typename Get>
void check(const std::vector<Case<Value>>& cases, Get get) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // T{} is passed for its type alone. The getter callbacks ignore its value and use decltype to
    // pick the template argument, which lets one table mix strings, numbers and flags.
    std::visit([&](const auto& expected) {
      using T = std::decay_t<decltype(expected)>;
      EXPECT_EQ(get(c.properties, c.property, T{}), expected);
    }, c.expected);
  }
}

TEST(ProfileProperties, CameraFallBacks) {
  // An empty id counts as absent, and the id is then joined from vendor, model and format with
  // "-", which leaves "--" when the three are missing. Numbers must parse as a whole and fit:
  // "12a" and 4294967296, which is 2^32, both give 0. A flag is true for the exact text "True", so
  // "true" reads as false.
  check<ClutValue>({
      {"id given", {{"nsid", "cam"}, {"nsvendor", "v"}}, "nsid", std::string("cam")},
      {"id absent", {{"nsvendor", "v"}, {"nsmodel", "m"}, {"nsformat", "f"}}, "nsid", std::string("v-m-f")},
      {"id empty", {{"nsid", ""}, {"nsvendor", "v"}, {"nsmodel", "m"}, {"nsformat", "f"}}, "nsid", std::string("v-m-f")},
      {"id and parts absent", {}, "nsid", std::string("--")},
      {"caption absent", {}, "nscaption", std::string("")},
      {"revision", {{"nsrevision", "12"}}, "nsrevision", std::int32_t{12}},
      {"revision absent", {}, "nsrevision", std::int32_t{0}},
      {"revision not a number", {{"nsrevision", "12a"}}, "nsrevision", std::int32_t{0}},
      {"revision out of range", {{"nsrevision", "4294967296"}}, "nsrevision", std::int32_t{0}},
      {"flag True", {{"nsisPhotoEnabled", "True"}}, "nsisPhotoEnabled", true},
      {"flag true", {{"nsisPhotoEnabled", "true"}}, "nsisPhotoEnabled", false},
      {"flag absent", {}, "nsisVideoEnabled", false},
  }, [](const XmpProperties& p, const char* name, auto type) {
    return camera::get_clut_property<decltype(type)>(camera::ClutDocument{p, {}, "file"}, name);
  });
}

TEST(ProfileProperties, FilmFallBacks) {
  // The film id falls back first to the caption and then to the document's name, here "file".
  // Defaults differ by property: 100 for the ISO index and 1.0 for the impact, but 0 for the film
  // type and the blending mode. Malformed text gets the same default as absent text, while a
  // negative number such as -2 is kept.
  check<MlutValue>({
      {"id given", {{"nsid", "film"}, {"nscaption", "Film"}}, "nsid", std::string("film")},
      {"id absent: caption", {{"nscaption", "Film"}}, "nsid", std::string("Film")},
      {"id and caption absent: file name", {}, "nsid", std::string("file")},
      {"author absent", {}, "nsauthor", std::string("")},
      {"ISO given", {{"nsISOIndex", "400"}}, "nsISOIndex", std::int32_t{400}},
      {"ISO absent", {}, "nsISOIndex", std::int32_t{100}},
      {"ISO not a number", {{"nsISOIndex", "fast"}}, "nsISOIndex", std::int32_t{100}},
      {"film type absent", {}, "nsfilmType", std::int32_t{0}},
      {"colour type negative", {{"nscolorType", "-2"}}, "nscolorType", std::int32_t{-2}},
      {"blending mode absent", {}, "nsexpandBlendingMode", std::int32_t{0}},
      {"impact given", {{"nsexpandImpact", "0.25"}}, "nsexpandImpact", 0.25f},
      {"impact absent", {}, "nsexpandImpact", 1.0f},
      {"impact not a number", {{"nsexpandImpact", "0.25x"}}, "nsexpandImpact", 1.0f},
      {"datetime given", {{"datetime", "2024-02-29T12:30:00Z"}}, "datetime", std::int64_t{1709209800}},
      {"datetime without Z", {{"datetime", "1970-01-02T00:00:00"}}, "datetime", std::int64_t{86400}},
      {"flag True", {{"nsisVideoEnabled", "True"}}, "nsisVideoEnabled", true},
      {"flag true", {{"nsisVideoEnabled", "true"}}, "nsisVideoEnabled", false},
      {"flag absent", {}, "nsisPhotoEnabled", false},
  }, [](const XmpProperties& p, const char* name, auto type) {
    return film::get_mlut_property<decltype(type)>(film::MlutDocument{p, {}, "file"}, name);
  });
}

TEST(ProfileProperties, AbsentOrBadDatetimeIsNow) {
  for (const XmpProperties& p : {XmpProperties{}, XmpProperties{{"datetime", "yesterday"}},
                                 XmpProperties{{"datetime", "2024-13-01T00:00:00Z"}}}) {
    // The clock is read on both sides of the call, so the check holds even if a second passes in
    // between.
    const auto before = static_cast<std::int64_t>(std::time(nullptr));
    const auto value = film::get_mlut_property<std::int64_t>(film::MlutDocument{p, {}, ""}, "datetime");
    EXPECT_GE(value, before);
    EXPECT_LE(value, static_cast<std::int64_t>(std::time(nullptr)));
  }
  EXPECT_EQ(profile_files::format_utc_time(1709209800), "2024-02-29T12:30:00Z");
  // Years below 1000 keep their four digits, so the text parses back.
  const auto early = profile_files::parse_utc_time("0985-01-02T00:00:00Z");
  ASSERT_TRUE(early);
  EXPECT_EQ(profile_files::format_utc_time(*early), "0985-01-02T00:00:00Z");
}

TEST(ProfileProperties, TimesAreRealCalendarDatesAndFloatsAreFinite) {
  // The shape is fixed: four-digit year, two-digit fields, a "T", and an optional single "Z".
  // Signs or spaces in place of digits are refused, although a lenient number parser would take
  // them. Days are checked against the month and leap year: 2000 has a 29 February because it
  // divides by 400, 1900 does not.
  const struct {
    const char* text;
    std::optional<std::int64_t> seconds;
  } times[] = {
      {"2024-02-29T23:59:59Z", 1709251199},  // leap day
      {"2000-02-29T00:00:00", 951782400},    // 2000 is a leap year
      {"2020-02-31T00:00:00Z", std::nullopt},
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"1900-02-29T00:00:00Z", std::nullopt},
      {"2020-04-31T00:00:00Z", std::nullopt},
      {"2020-01-01T-1:-1:-1Z", std::nullopt},
      {"2020-01-01T 1: 2: 3Z", std::nullopt},
      {"2020-1-01T01:02:03Z", std::nullopt},
      {"+020-01-01T01:02:03Z", std::nullopt},
      {"2020-01-01T00:00:60Z", std::nullopt},
      {"2020-01-01T24:00:00Z", std::nullopt},
      {"2020-01-01T00:60:00Z", std::nullopt},
      {"2020-00-01T00:00:00Z", std::nullopt},
      {"2020-01-00T00:00:00Z", std::nullopt},
      {"2020-01-01T00:00:00ZZ", std::nullopt},
      {"2020-01-01 00:00:00Z", std::nullopt},
  };
  for (const auto& c : times) EXPECT_EQ(profile_files::parse_utc_time(c.text), c.seconds) << c.text;

  // 1e39 is above the largest float, about 3.4028e38, and is refused instead of becoming infinity;
  // 3.4e38 still fits.
  for (const char* text : {"nan", "NaN", "inf", "-inf", "infinity", "1e39", "-1e39"}) {
    EXPECT_EQ(profile_files::parse_float(text), std::nullopt) << text;
  }
  EXPECT_EQ(profile_files::parse_float("3.4e38"), 3.4e38f);
}

}  // namespace
}  // namespace vantrell
