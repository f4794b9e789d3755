// The State written as the document: key order, class versions per document, members never
// written.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/hash.h"
#include "state/json_text.h"
#include "state/state.h"

namespace vantrell {
namespace {

using nlohmann::ordered_json;

std::string document(const State& state) { return states::json_text("state", state); }

// ordered_json keeps keys in the order of the text. The plain json type would sort them, and the
// key-order checks below would then say nothing about the writer.
ordered_json parsed(const State& state) { return ordered_json::parse(document(state)); }

std::vector<std::string> keys_of(const ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

TEST(StateDocumentTest, DefaultStateHasItsKeysInWriteOrder) {
  const ordered_json doc = parsed(get_default_state());
  EXPECT_EQ(keys_of(doc), std::vector<std::string>{"state"});
  // The order is part of the format: a member moved in the writer fails this test even if its
  // content is unchanged.
  const std::vector<std::string> expected{
      "cereal_class_version", "enabled",       "input",          "film",
      "expand",               "print_options", "grain_options",  "bloom_options",
      "halation_options",     "vignette_options", "film_breath", "gate_weave",
      "output",               "export_options", "film_compression", "film_damage",
      "overscan"};
  EXPECT_EQ(keys_of(doc["state"]), expected);
  EXPECT_EQ(doc["state"]["cereal_class_version"], 7);
  EXPECT_EQ(doc["state"]["enabled"], true);
}

// cereal writes a type's version once per archive, on the first object of that type in document
// order. So expand.blacks carries version 1, and expand.whites, written after it, has none.
// Reordering members of one type moves the version key to another object.
TEST(StateDocumentTest, VersionsAppearOnTheFirstObjectOfEachTypeOnly) {
  const ordered_json s = parsed(get_default_state())["state"];
  EXPECT_EQ(s["expand"]["blacks"]["cereal_class_version"], 1);
  EXPECT_FALSE(s["expand"]["whites"].contains("cereal_class_version"));
  EXPECT_FALSE(s["film_compression"]["white_point"].contains("cereal_class_version"));
  EXPECT_EQ(s["film"]["cereal_class_version"], 3);
  EXPECT_FALSE(s["print_options"]["print_media"].contains("cereal_class_version"));
  EXPECT_EQ(s["input"]["camera"]["exposure"]["cereal_class_version"], 0);
  EXPECT_EQ(s["print_options"]["color_head"]["blending"]["cereal_class_version"], 0);
  EXPECT_EQ(s["film_breath"]["exposure"]["cereal_class_version"], 0);
  EXPECT_FALSE(s["gate_weave"]["translate_curve_x"].contains("cereal_class_version"));
  // These three are checked together because a missing version on a later profile alone could be
  // mere repetition. Here even the earliest of them, in input, has none.
  for (const auto* profile : {&s["input"]["camera"]["profile"], &s["film"]["profile"],
                              &s["print_options"]["print_media"]["profile"]}) {
    EXPECT_FALSE(profile->contains("cereal_class_version"));
  }
  for (const char* key : {"amount", "details"}) {
    EXPECT_FALSE(s["input"]["ca_reduction"][key].contains("cereal_class_version")) << key;
  }
}

// If the record of types already seen outlived one document, the second text would lack its
// version keys and differ from the first.
TEST(StateDocumentTest, EachDocumentStartsItsOwnVersionBookkeeping) {
  const std::string first = document(get_default_state());
  EXPECT_EQ(document(get_default_state()), first);
}

TEST(StateDocumentTest, DocumentEndsWithTheRootBraceAndHoldsNoNonNumbers) {
  const std::string text = document(get_default_state());
  ASSERT_FALSE(text.empty());
  // The text stops at the brace, with no newline after it.
  EXPECT_EQ(text.back(), '}');
  // The writer spells non-finite numbers as NaN and Infinity, so a plain text search finds them; a
  // parse would only report a general error.
  EXPECT_EQ(text.find("NaN"), std::string::npos);
  EXPECT_EQ(text.find("Infinity"), std::string::npos);
}

TEST(StateDocumentTest, UnwrittenMembersDoNotChangeTheText) {
  const std::string reference = document(get_default_state());
  // Each member set below gets a value meant to differ from its default, so one that reached the
  // text would break the comparison with the reference.
  State state;
  state.blur_options.enabled = true;
  state.blur_options.red_radius.value = 90.0f;
  state.color_checker.enabled = true;
  state.color_checker.chart_index = 2;
  state.input.default_space.id = "aces_linear";
  state.input.default_space.type = VNTR_Camera;
  state.film.opacity.value = 10.0f;
  state.input.include = false;
  state.output.clipping_colors.low = 0.5f;
  // A range is written here as value, min and max only, so an out_max of 99 leaves no trace in the
  // text.
  state.grain_options.scale.out_max = 99.0f;
  // Comparing whole texts catches a leak at any depth; the checks after it name the likeliest
  // places.
  EXPECT_EQ(document(state), reference);
  const ordered_json s = parsed(state)["state"];
  EXPECT_FALSE(s.contains("blur_options"));
  EXPECT_FALSE(s.contains("color_checker"));
  // The parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(keys_of(s["grain_options"]["scale"]), (std::vector<std::string>{"value", "min", "max"}));
}

TEST(StateDocumentTest, WrittenValuesFollowTheState) {
  State state;
  state.print_options.print_model = VNTR_ContrastPrintModel;
  state.expand.value.mode = VNTR_Luminosity;
  state.export_options.options.resolution = 0;
  state.input.camera.profile.set_file("camera:a", "/LUTs/camera/a.clut");
  const ordered_json s = parsed(state)["state"];
  // Enums are written as their numbers, so renumbering VNTR_ContrastPrintModel would change the
  // documents.
  EXPECT_EQ(s["print_options"]["print_model"], 100);
  // The dot is part of one flat key; there is no nested "value" object holding a "mode".
  EXPECT_EQ(s["expand"]["value.mode"], 1);
  EXPECT_EQ(s["export_options"]["options.resolution"], 0);
  // set_file fills only the id and the path here; the expected hashes are computed afresh from
  // those same strings.
  EXPECT_EQ(s["input"]["camera"]["profile"]["id_hash"], fnv1a64("camera:a"));
  EXPECT_EQ(s["input"]["camera"]["profile"]["path_hash"], fnv1a64("/LUTs/camera/a.clut"));
}

}  // namespace
}  // namespace vantrell
