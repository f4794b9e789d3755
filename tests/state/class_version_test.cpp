// The class-version table: the version each type is registered with, and the version it writes
// on its first object of an archive only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "state/json_text.h"
#include "state/state.h"

namespace vantrell::states {
namespace {

// Describes one serialised type without being a template itself, so a single parameterised test
// can cover them all. What depends on the type is kept as a hash and a function.
struct VersionCase {
  const char* type;
  std::uint32_t registered;
  // The version written on the first object; none for types saved without a version.
  std::optional<std::uint32_t> written;
  // The key under which cereal's version table files the type.
  std::size_t type_hash;
  // Writes two default objects under "first" and "second".
  std::function<std::string()> write_two;
};

// `versioned_save` is false for a type that has a registered version but does not write it. State
// with 7 gives registered 7 and written 7; CLutFile with 3 and false gives registered 3 and
// written none.
template <class T>
VersionCase version_case(const char* type, std::uint32_t registered, bool versioned_save = true) {
  return {type, registered,
          versioned_save ? std::optional<std::uint32_t>(registered) : std::nullopt,
          std::type_index(typeid(T)).hash_code(), [] {
            return json_text([](OutputArchive& ar) {
              // Both objects go into the same archive, because cereal notes per archive which
              // types have had their version written. With two archives, both objects would carry
              // it.
              ar(cereal::make_nvp("first", T{}), cereal::make_nvp("second", T{}));
            });
          }};
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of VersionCase.
// Failures then show the type's name instead of a dump of the raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.type; }

class ClassVersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(ClassVersionTest, RegisteredAtLoadAndWrittenOnTheFirstObjectOnly) {
  const VersionCase& c = GetParam();
  const auto& registry = cereal::detail::StaticObject<cereal::detail::Versions>::getInstance();
  // Looks in the map directly, which does not insert, so a type that was not registered is seen as
  // missing. The lookup also comes before write_two, because saving through cereal can add an
  // entry.
  const auto entry = registry.mapping.find(c.type_hash);
  // Has to be an ASSERT, since the next check dereferences the entry.
  ASSERT_NE(entry, registry.mapping.end()) << c.type;
  EXPECT_EQ(entry->second, c.registered);

  const auto doc = nlohmann::ordered_json::parse(c.write_two());
  EXPECT_FALSE(doc["second"].contains("cereal_class_version"));
  // Tests whether a version is expected, not whether it is nonzero: CameraExposure has version 0
  // and must still write it.
  if (c.written) {
    ASSERT_TRUE(doc["first"].contains("cereal_class_version"));
    // ordered_json keeps members in the order they were written, which makes this a real check of
    // position; the default json type would sort them.
    EXPECT_EQ(doc["first"].begin().key(), "cereal_class_version");
    EXPECT_EQ(doc["first"]["cereal_class_version"], *c.written);
  } else {
    EXPECT_FALSE(doc["first"].contains("cereal_class_version"));
  }
}

// A change to a type's registered version has to be repeated here. The first argument also becomes
// the test's name, so it must be unique and made of letters and digits, which is why
// Camera::Exposure appears as "CameraExposure".
INSTANTIATE_TEST_SUITE_P(
    Types, ClassVersionTest,
    testing::Values(version_case<State>("State", 7), version_case<Input>("Input", 8),
                    version_case<Camera>("Camera", 2),
                    version_case<CLutFile>("CLutFile", 3, false),
                    version_case<CAReduction>("CAReduction", 1),
                    version_case<WhiteBalance>("WhiteBalance", 1),
                    version_case<Developer>("Developer", 2),
                    version_case<FilmProfile>("FilmProfile", 3),
                    version_case<FilmCompression>("FilmCompression", 1),
                    version_case<Expand>("Expand", 2), version_case<Cut>("Cut", 1),
                    version_case<Print>("Print", 5), version_case<ColorHead>("ColorHead", 2),
                    version_case<SplitToning>("SplitToning", 2), version_case<Grain>("Grain", 5),
                    version_case<Halation>("Halation", 3), version_case<Bloom>("Bloom", 2),
                    version_case<Vignette>("Vignette", 2),
                    version_case<FilmBreath>("FilmBreath", 2),
                    version_case<GateWeave>("GateWeave", 2),
                    version_case<FalseColors>("FalseColors", 3),
                    version_case<ClippingColors>("ClippingColors", 1),
                    version_case<Output>("Output", 4), version_case<Export>("Export", 4),
                    version_case<Camera::Exposure>("CameraExposure", 0),
                    version_case<ColorHead::Blending>("ColorHeadBlending", 0),
                    version_case<TimeCurve>("TimeCurve", 0)),
    [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.type); });

// Unversioned records never carry the member, wherever they stand.
TEST(ClassVersionTest, UnversionedRecordsCarryNoVersion) {
  const auto doc = nlohmann::ordered_json::parse(json_text([](OutputArchive& ar) {
    ar(cereal::make_nvp("ranged", RangedValue{}), cereal::make_nvp("bounded", BoundedValue{}),
       cereal::make_nvp("mask", MaskView{}), cereal::make_nvp("canvas", CanvasSize{}),
       cereal::make_nvp("clipping", Expand::Clipping{}),
       cereal::make_nvp("exposure", Halation::Exposure{}),
       cereal::make_nvp("edges", Bloom::EdgesMask{}), cereal::make_nvp("emitter", Bloom::Emitter{}),
       cereal::make_nvp("position", Vignette::ScreenPosition{}));
  }));
  for (const auto& item : doc.items()) {
    EXPECT_FALSE(item.value().contains("cereal_class_version")) << item.key();
  }
  // The loop above looks at the top-level records, so these two, nested inside the emitter, are
  // checked by hand.
  EXPECT_FALSE(doc["emitter"]["thresholds"].contains("cereal_class_version"));
  EXPECT_FALSE(doc["emitter"]["inverse_mask"].contains("cereal_class_version"));
}

}  // namespace
}  // namespace vantrell::states
