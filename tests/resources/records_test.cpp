/*
 * Checks the settings records for overscan and film damage: when two are equal, what copying and
 * assignment keep, how a damage type is replaced, and how film damage is read from JSON of several
 * class versions. Most cases are table rows that pair a small change or document with the expected
 * result. The film damage tests start from a default record, whose three damage types come from
 * the patch repository, so a change to those defaults shows up here too.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/film_damage_state.h"
#include "resources/overscan_state.h"
#include "state/json_text.h"

namespace vantrell::states {
namespace {

struct EqualityCase {
  const char* name;
  // Applied to one of two default records, so a row's result depends on this change alone.
  std::function<void(Overscan&)> change;
  bool equal;
};

class OverscanEqualityTest : public testing::TestWithParam<EqualityCase> {};

TEST_P(OverscanEqualityTest, ComparesWhatTheGateCacheUses) {
  const Overscan a;
  Overscan b;
  GetParam().change(b);
  EXPECT_EQ(a == b, GetParam().equal);
  // Compared in both directions, since equality has to be symmetric even where it ignores fields
  // or allows a tolerance.
  EXPECT_EQ(b == a, GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OverscanEqualityTest,
    testing::Values(EqualityCase{"Enabled", [](Overscan& o) { o.enabled = true; }, true},
                    EqualityCase{"Include", [](Overscan& o) { o.include = false; }, true},
                    EqualityCase{"Ranges", [](Overscan& o) { o.scale.in_max = 50; o.lens_zoom.out_min = 3; }, true},
                    EqualityCase{"ExposureWithin", [](Overscan& o) { o.exposure = 0.0005f; }, true},
                    EqualityCase{"ExposureBeyond", [](Overscan& o) { o.exposure = 0.002f; }, false},
                    EqualityCase{"ScaleBeyond", [](Overscan& o) { o.scale.value = 0.00001f; }, false},
                    EqualityCase{"OffsetY", [](Overscan& o) { o.offset_y.value = 1; }, false},
                    EqualityCase{"Shape", [](Overscan& o) { o.gate_shape_id = "film_gate_empty"; }, false},
                    EqualityCase{"Perforation", [](Overscan& o) { o.perforation_mode = 2; }, false},
                    EqualityCase{"Orientation", [](Overscan& o) { o.film_orientation = 1; }, false},
                    EqualityCase{"Flip", [](Overscan& o) { o.flip = true; }, false},
                    EqualityCase{"StaticGate", [](Overscan& o) { o.static_gate = false; }, false}),
    [](const testing::TestParamInfo<EqualityCase>& info) { return std::string(info.param.name); });

TEST(OverscanTest, NotANumberIsUnequalToEverything) {
  Overscan o;
  o.gate_defocus.value = std::numeric_limits<float>::quiet_NaN();
  // NaN is not equal to itself, so this also shows that the operator compares values and takes no
  // shortcut when both sides are the same object.
  EXPECT_FALSE(o == o);
}

TEST(OverscanTest, CopiesKeepIncludeAndEnabled) {
  Overscan source;
  source.include = false;
  source.enabled = true;
  source.id = "film_gates_super_8mm_133";
  const Overscan copy(source);
  // Checked one by one, because == ignores include and enabled and would not notice if a copy lost
  // them.
  EXPECT_FALSE(copy.include);
  EXPECT_TRUE(copy.enabled);
  EXPECT_EQ(copy.id, source.id);
  Overscan assigned;
  assigned = source;
  // Self-assignment has to leave the flags and the strings as they were.
  assigned = assigned;
  EXPECT_TRUE(assigned.enabled);
  EXPECT_EQ(assigned.id, source.id);
}

// Keeps the list order, so comparing the result checks order and number as well as the ids.
std::vector<std::string> ids(const FilmDamage& d) {
  std::vector<std::string> result;
  for (const PatchState& p : d.damage_types) result.push_back(p.id);
  return result;
}

TEST(FilmDamageTest, DefaultDamageTypesComeFromTheRepository) {
  const FilmDamage d;
  EXPECT_EQ(ids(d), (std::vector<std::string>{"dust", "hairs", "scratches"}));
  std::vector<std::string> names;
  for (const PatchState& p : d.damage_types) {
    names.push_back(p.name);
    EXPECT_TRUE(p.enabled);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Dust", "Hairs", "Scratches"}));
  EXPECT_FLOAT_EQ(RangedValue::map(d.total_amount), 1.0f);
  EXPECT_FLOAT_EQ(RangedValue::map(d.damage_types[0].scale), 1.0f);
  // Scratches have a scale of 20 in a range of 0 to 100 that maps onto 0 to 1, which gives 0.2.
  EXPECT_FLOAT_EQ(RangedValue::map(d.damage_types[2].scale), 0.2f);
}

struct ReplaceCase {
  const char* name;
  const char* id;
  // The ids expected after the call, in list order.
  std::vector<std::string> ids;
  std::size_t changed;  // the entry that holds the given state
};

class SetDamageTypeTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(SetDamageTypeTest, ReplacesTheEntryWithTheIdOrAppends) {
  FilmDamage d;
  PatchState state;
  state.id = GetParam().id;
  state.name = "Changed";
  state.amount_factor = 0.25f;
  // A known id is replaced where it stands, so the order stays. An unknown one goes to the end:
  // "dirt" becomes entry 3, after the three defaults.
  d.set_damage_type(state);
  EXPECT_EQ(ids(d), GetParam().ids);
  // Compares the whole state, so it is not enough to take over only the name.
  EXPECT_EQ(d.get_damage_types()[GetParam().changed], state);
  for (std::size_t i = 0; i < d.damage_types.size(); ++i) {
    if (i != GetParam().changed) {
      EXPECT_NE(d.damage_types[i].name, "Changed");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ids, SetDamageTypeTest,
    testing::Values(ReplaceCase{"Hairs", "hairs", {"dust", "hairs", "scratches"}, 1},
                    ReplaceCase{"Dust", "dust", {"dust", "hairs", "scratches"}, 0},
                    ReplaceCase{"Unknown", "dirt", {"dust", "hairs", "scratches", "dirt"}, 3}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

TEST(FilmDamageTest, CopiesOwnTheirList) {
  FilmDamage source;
  source.enabled = true;
  FilmDamage copy(source);
  EXPECT_TRUE(copy.enabled);
  // Both changes are made to the copy. The source must keep three entries and the name "Dust",
  // which would fail if the two shared a list.
  copy.damage_types.pop_back();
  copy.damage_types[0].name = "Specks";
  EXPECT_EQ(source.damage_types.size(), 3u);
  EXPECT_EQ(source.damage_types[0].name, "Dust");
  FilmDamage assigned;
  // The target starts with the three default types and ends with two, so assignment replaces the
  // list and does not merge it.
  assigned = copy;
  assigned = assigned;
  EXPECT_EQ(ids(assigned), (std::vector<std::string>{"dust", "hairs"}));
}

// A film damage document of the given class version with two damage types; `tail` adds
// members after "damage_types".
std::string document(int version, const std::string& tail) {
  // The tail is inserted straight after the closing bracket of the array, so unless it is empty it
  // has to begin with a comma. The second damage type has no version because cereal writes a class
  // version only with the first object of that class in an archive.
  return R"({"film_damage": {"cereal_class_version": )" + std::to_string(version) +
         R"(, "enabled": true,
    "opacity": {"value": 50.0, "min": 0.0, "max": 100.0},
    "chromaticity": {"value": 40.0, "min": 0.0, "max": 100.0},
    "total_amount": {"value": 10.0, "min": -50.0, "max": 50.0},
    "period": 4, "length": 60,
    "damage_types": [
      {"cereal_class_version": 2, "enabled": false, "id": "lint", "name": "Lint",
       "amount": {"value": 9.0, "min": 0.0, "max": 128.0},
       "opacity": {"value": 80.0, "min": 0.0, "max": 100.0},
       "scale": {"value": 30.0, "min": 0.0, "max": 100.0},
       "size_balance": {"value": 20.0, "min": 0.0, "max": 100.0},
       "negative_balance": {"value": 10.0, "min": 0.0, "max": 100.0},
       "chromaticity": {"value": 70.0, "min": 0.0, "max": 100.0}},
      {"enabled": true, "id": "hairs", "name": "Fibres",
       "amount": {"value": 3.0, "min": 0.0, "max": 128.0},
       "opacity": {"value": 100.0, "min": 0.0, "max": 100.0},
       "scale": {"value": 50.0, "min": 0.0, "max": 100.0},
       "size_balance": {"value": 50.0, "min": 0.0, "max": 100.0},
       "negative_balance": {"value": 0.0, "min": 0.0, "max": 100.0},
       "chromaticity": {"value": 100.0, "min": 0.0, "max": 100.0}}
    ])" + tail + "}}";
}

struct LoadCase {
  const char* name;
  int version;
  std::string tail;
  // The expected values after loading. A member that the document's version lacks keeps what the
  // record held before.
  bool period_jitter, amount_jitter, freeze;
};

class FilmDamageLoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(FilmDamageLoadTest, ReadsTheMembersOfItsVersion) {
  const LoadCase& c = GetParam();
  FilmDamage d;
  // Values a document of an early version leaves alone.
  d.amount_jitter = false;
  // Only the version 3 document contains freeze, and it says false. True after loading therefore
  // means that the member was left alone, and false that it was read.
  d.freeze = true;
  from_json_text(document(c.version, c.tail), "film_damage", d);
  // Not set beforehand. A version 1 document without this member must still load and leave it
  // false.
  EXPECT_EQ(d.period_jitter, c.period_jitter);
  EXPECT_EQ(d.amount_jitter, c.amount_jitter);
  EXPECT_EQ(d.freeze, c.freeze);
  EXPECT_TRUE(d.enabled);
  EXPECT_EQ(d.period, 4);
  EXPECT_EQ(d.length, 60);
  EXPECT_FLOAT_EQ(d.opacity.value, 50.0f);
  EXPECT_FLOAT_EQ(d.total_amount.value, 10.0f);
  EXPECT_FLOAT_EQ(d.total_amount.out_min, 0.5f);  // the out range is not in the document
  // Two entries read in place; the third removed.
  ASSERT_EQ(ids(d), (std::vector<std::string>{"lint", "hairs"}));
  // The names in the document differ from the defaults, so "Lint" and "Fibres" prove that the
  // existing entries were overwritten. "Fibres" has the id of a default type but still takes its
  // name from the document.
  EXPECT_EQ(d.damage_types[0].name, "Lint");
  EXPECT_FALSE(d.damage_types[0].enabled);
  EXPECT_FLOAT_EQ(d.damage_types[0].negative_balance.value, 10.0f);
  EXPECT_EQ(d.damage_types[1].name, "Fibres");
}

// Version 1 may or may not contain period_jitter, version 2 adds amount_jitter and version 3 adds
// freeze. The version 3 row sets period_jitter to false and amount_jitter to true, so the two
// cannot be mixed up unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Versions, FilmDamageLoadTest,
    testing::Values(LoadCase{"Version1WithoutPeriodJitter", 1, "", false, false, true},
                    LoadCase{"Version1WithPeriodJitter", 1, R"(, "period_jitter": true)", true, false, true},
                    LoadCase{"Version2", 2, R"(, "period_jitter": true, "amount_jitter": true)", true, true, true},
                    LoadCase{"Version3", 3,
                             R"(, "period_jitter": false, "amount_jitter": true, "freeze": false)",
                             false, true, false}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrell::states
