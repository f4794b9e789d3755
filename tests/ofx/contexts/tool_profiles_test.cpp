// The tool-profile index files: the fixture bundles of tests/data/tool_profiles/ through the
// loader, the preset choice they give and the two lookups (choosing and frames), and the
// presets the build places in the plug-in bundle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ofx/contexts/preset_table.h"
#include "ofx/contexts/tool_profiles.h"
#include "state/json_text.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_folder.h"

namespace vantrell::ofx {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

std::string profiles_of(const std::string& bundle) {
  return std::string(VANTRELL_TEST_DATA) + "/tool_profiles/" + bundle + "/Contents/Resources/profiles";
}

// Joins the loader's log into one text, used both for searching and as the message of a failed
// expectation.
template <class List>
std::string log_of(const ToolProfileRepository<List>& repo) {
  std::string text;
  for (const std::string& line : repo.log) text += line + "\n";
  return text;
}

// Binds a list to the State member that a preset is copied into; the lookups themselves read only
// the list.
ToolPresetList<states::Grain> grain_presets(std::shared_ptr<const states::GrainProfileList> list) {
  return ToolPresetList<states::Grain>(std::move(list), &State::grain_options);
}

// An id with the item that choosing takes and the item that a frame takes.
struct Lookup {
  // The identifier as the selector would hold it, which need not be among the offered options.
  std::string id;
  // Index into the profiles as the file orders them, not into the options; empty when choosing
  // takes nothing.
  std::optional<std::size_t> chosen;
  // The same kind of index from the frame's lookup, where a miss is an error 602 instead of an
  // empty optional.
  std::optional<std::size_t> found;
};

TEST(ToolProfilesTest, FixtureBundles) {
  const Options none;
  const struct {
    const char* bundle;
    // Items the choice leaves out are absent here but still count in the indexes. In "unoffered"
    // the only option is "fine", yet it is item 2, because two items that are not offered come
    // before it.
    Options options;  // after "custom"
    std::string default_id;
    // Empty when the default names no item, as in "unknown_default", where default_id still
    // carries the unmatched "missing".
    std::optional<std::size_t> default_item;
    // Items left out of the options can still be looked up: "nameless" gives 1 in both lookups.
    // For duplicate identifiers the first item wins, so "twin" gives 0 and never 1.
    std::vector<Lookup> lookups;
    // A read failure does not discard what came before it. In "third_fails" the first two presets
    // stay usable as items 0 and 1, while "broken" and the "after" that follows it are not found.
    std::string read_error;  // part of the logged read failure; empty: the file reads
  } cases[] = {
      {"normal", {{"standard", "Standard"}, {"fine", "Fine"}, {"coarse", "Coarse"}}, "fine", 1,
       {{"fine", 1, 1}, {"coarse", 2, 2}, {"custom", {}, {}}}, ""},
      {"empty_default", {{"fine", "Fine"}, {"coarse", "Coarse"}}, "fine", 1, {{"unnamed", 0, 0}}, ""},
      {"unoffered", {{"fine", "Fine"}}, "fine", 2, {{"", 0, 0}, {"nameless", 1, 1}}, ""},
      {"duplicate_ids", {{"twin", "First"}, {"twin", "Second"}}, "twin", 0, {{"twin", 0, 0}}, ""},
      {"unknown_default", {{"fine", "Fine"}, {"coarse", "Coarse"}}, "missing", {}, {{"missing", {}, {}}}, ""},
      {"first_unversioned", none, "fine", {}, {{"fine", {}, {}}}, "cereal_class_version"},
      {"wrong_group", none, "", {}, {{"fine", {}, {}}}, "(film) not found"},
      {"third_fails", {{"fine", "Fine"}, {"coarse", "Coarse"}}, "fine", 0,
       {{"fine", 0, 0}, {"coarse", 1, 1}, {"broken", {}, {}}, {"after", {}, {}}}, "(rotation) not found"},
      {"integer_for_float", {{"whole", "Whole"}}, "whole", 0, {{"whole", 0, 0}}, ""},
      {"number_for_bool", {{"fine", "Fine"}}, "fine", 0, {{"fine", 0, 0}, {"flag", {}, {}}}, "could not be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundle);
    const auto repo = read_tool_profiles<states::GrainProfileList>(profiles_of(c.bundle));
    const auto list = list_without_film_type(repo);
    // This holds for the failing bundles too: a file that exists but cannot be read to its end
    // still yields a list, possibly one without profiles. Only an absent file makes this an error,
    // as MissingPlainFile checks.
    ASSERT_TRUE(list.has_value());
    const ToolPresetList<states::Grain> presets = grain_presets(*list);
    const PresetChoice choice = preset_choice(presets);
    // "custom" leads the options whatever the file holds, so a file with no usable presets still
    // gives a choice of one entry.
    Options expected{{"custom", "Custom"}};
    expected.insert(expected.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(choice.options, expected);
    EXPECT_EQ(choice.default_id, c.default_id);
    EXPECT_EQ(choice.default_item, c.default_item);
    for (const Lookup& lookup : c.lookups) {
      SCOPED_TRACE(lookup.id);
      EXPECT_EQ(chosen_preset(presets, lookup.id), lookup.chosen);
      const auto found = presets.find(lookup.id);
      // The expected value is turned into an optional so that both lookups can be compared with
      // the same kind of index.
      EXPECT_EQ(found ? std::optional<std::size_t>(*found) : std::nullopt, lookup.found);
      if (!found) {
        EXPECT_EQ(found.error(), Error(602, ""));
      }
    }
    const std::string log = log_of(repo);
    // A file expected to read is checked only for the absence of a read failure, not for an empty
    // log, since other notes may be there, such as one for an index file the bundle does not hold.
    if (c.read_error.empty()) {
      EXPECT_EQ(log.find("could not be read"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find(c.read_error), std::string::npos) << log;
    }
  }
}

// Checks that the loader passes numbers through unchanged. The lists are shared pointers, so
// taking one out of a temporary repository keeps it alive.
TEST(ToolProfilesTest, ValuesAsTheFileGivesThem) {
  const auto whole = read_tool_profiles<states::GrainProfileList>(profiles_of("integer_for_float")).lists.at(-1);
  EXPECT_EQ(whole->profiles[0].profile.cluster_size, 2.0f);
  EXPECT_EQ(whole->profiles[0].profile.amount.value, 30.0f);
  const auto twins = read_tool_profiles<states::GrainProfileList>(profiles_of("duplicate_ids")).lists.at(-1);
  // Both twins stay in the list with their own amounts, 10 and 90. The duplicate is settled by the
  // lookup, which takes the first, and not by dropping an item while reading.
  EXPECT_EQ(twins->profiles[0].profile.amount.value, 10.0f);
  EXPECT_EQ(twins->profiles[1].profile.amount.value, 90.0f);
  const auto normal = read_tool_profiles<states::GrainProfileList>(profiles_of("normal")).lists.at(-1);
  EXPECT_EQ(normal->revision, 3);
  const states::Grain& coarse = normal->profiles[2].profile;
  const states::Grain defaults;
  EXPECT_EQ(coarse.scale.value, 6.0f);
  // Only the value of scale differs from the defaults here; its range must match that of a
  // default-constructed record.
  EXPECT_EQ(coarse.scale.in_min, defaults.scale.in_min);
  EXPECT_EQ(coarse.scale.in_max, defaults.scale.in_max);
  EXPECT_EQ(coarse.resolution_factor.value, 40.0f);
  // This range runs downwards, from 100 to 0. It must come through as it is, without the ends
  // being swapped or the value of 40 being changed to suit them.
  EXPECT_EQ(coarse.resolution_factor.in_min, 100.0f);
  EXPECT_EQ(coarse.resolution_factor.in_max, 0.0f);
  EXPECT_EQ(coarse.amount, (states::BoundedValue{45.0f, 5.0f, 90.0f}));
  EXPECT_EQ(coarse.canvas_size, (states::CanvasSize{4000.0f, 3000.0f}));
  EXPECT_TRUE(coarse.include);
}

// Reads grain records of three versions. From the first to the second the two resolution fields
// change, from the second to the third only the type does, while amount 33 and scale 4 must come
// through the same in all three. A new record version needs its own row, and these rows must keep
// passing.
TEST(ToolProfilesTest, GrainRecordVersions) {
  const struct {
    const char* bundle;
    float resolution_factor;
    std::int32_t resolution_type;
    std::int32_t type;
  } cases[] = {{"grain_v1", 75.0f, 0, 0}, {"grain_v2", 20.0f, 1, 0}, {"grain_v3", 20.0f, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundle);
    const auto repo = read_tool_profiles<states::GrainProfileList>(profiles_of(c.bundle));
    const states::Grain& old = repo.lists.at(-1)->profiles.at(0).profile;
    EXPECT_EQ(old.amount.value, 33.0f);
    EXPECT_EQ(old.scale.value, 4.0f);
    EXPECT_EQ(old.resolution_factor.value, c.resolution_factor);
    EXPECT_EQ(old.resolution_type, c.resolution_type);
    EXPECT_EQ(old.type, c.type);
  }
}

TEST(ToolProfilesTest, MissingPlainFile) {
  const std::string folder = profiles_of("no_plain_file");
  const auto repo = read_tool_profiles<states::GrainProfileList>(folder);
  // One film type's list, under key 0, is enough for the repository to exist, but it does not
  // stand in for the plain file: asking for the list without a film type still fails.
  EXPECT_EQ(repo.lists.size(), 1u);
  EXPECT_TRUE(repo.lists.contains(0));
  const auto list = list_without_film_type(repo);
  ASSERT_FALSE(list.has_value());
  EXPECT_EQ(list.error().value(), 602);
  // The last word is the group word of the record type, "film" for grain, where the damage lists
  // give "dirt".
  EXPECT_EQ(list.error().message(), "Vantrell error: Could not find profile repository: film");
  // The whole log is compared, so it also fixes the order of the notes and shows that the index
  // file which was found leaves none.
  EXPECT_EQ(repo.log, (std::vector<std::string>{"Tool profile " + folder + "/grain/index_film.json has not been found",
                                                "Tool profile " + folder + "/grain/index_photo_film.json has not been found"}));
}

// Opening a FIFO for reading normally blocks until a writer appears, which would hang the host
// while the plug-in loads its presets. The loader has to treat such a path like a missing file.
// The read runs under a time limit, so a loader that waits fails the test rather than stalling the
// run.
TEST(ToolProfilesTest, AFifoIndexIsNotWaitedOn) {
  vantrell::testing::TempFolder folder;
  std::filesystem::create_directories(folder / "grain");
  const vantrell::testing::Fifo fifo(folder / "grain/index_film.json");
  const auto repo = fifo.read_in_time([&] { return read_tool_profiles<states::GrainProfileList>(folder.path()); });
  ASSERT_TRUE(repo) << "the read waited on the FIFO";
  const std::string note = "Tool profile " + fifo.path() + " has not been found";
  // The note is searched for instead of comparing the whole log, because the folder holds no other
  // index file and those are noted as missing too.
  EXPECT_NE(std::find(repo->log.begin(), repo->log.end(), note), repo->log.end());
  EXPECT_TRUE(repo->lists.empty());
}

TEST(ToolProfilesTest, DamageFilesUseTheGroupWordDirt) {
  const auto repo = read_tool_profiles<states::FilmDamageProfileList>(profiles_of("damage"));
  EXPECT_TRUE(repo.log.empty()) << log_of(repo);
  // Each of the three index files has its own dust amount, so a list stored under the wrong film
  // type shows up as a wrong number.
  const std::pair<std::int32_t, float> dust_amounts[] = {{-1, 10.0f}, {0, 20.0f}, {1, 30.0f}};
  for (const auto& [type, amount] : dust_amounts) {
    SCOPED_TRACE(type);
    const auto& list = *repo.lists.at(type);
    EXPECT_EQ(list.group_name, "dirt");
    const states::FilmDamage& damage = list.profiles.at(0).profile;
    EXPECT_EQ(damage.period, 2);
    EXPECT_FALSE(damage.amount_jitter);
    ASSERT_EQ(damage.damage_types.size(), 3u);
    EXPECT_EQ(damage.damage_types[0].id, "dust");
    EXPECT_EQ(damage.damage_types[0].amount.value, amount);
  }
  State state = get_default_state();
  // The copy must leave include as the State had it. It is set to false first so that a copy of
  // the whole record that brought in a true flag would be noticed.
  state.film_damage.include = false;
  ToolPresetList<states::FilmDamage>(repo.lists.at(-1), &State::film_damage).copy(0, state);
  EXPECT_EQ(state.film_damage.damage_types.at(0).amount.value, 10.0f);
  EXPECT_EQ(state.film_damage.total_amount.value, 10.0f);
  EXPECT_FALSE(state.film_damage.include);
  const std::string elsewhere = profiles_of("unoffered");
  const auto missing = read_tool_profiles<states::FilmDamageProfileList>(elsewhere);
  EXPECT_EQ(list_without_film_type(missing).error().message(),
            "Vantrell error: Could not find profile repository: dirt");
  // The plain file is the first one tried, so its note leads the log.
  EXPECT_EQ(missing.log.front(), "Tool profile " + elsewhere + "/damage/index_dirt.json has not been found");
}

// A field of a shipped record with its parameter's range.
template <class Record>
struct Ranged {
  // Printed with the value when the range check fails.
  const char* name;
  // A plain function pointer, so the accessors must be lambdas without captures or instances of a
  // function template. An accessor may also compute a value from several fields.
  float (*value)(const Record&);
  // Both ends are allowed values. Integer fields are compared as float.
  float min, max;
};

// Checks the presets shipped for one record type: all three index files read without a note, every
// item has a name and a unique identifier, every listed field is in range, and the "standard"
// preset equals the plug-in's defaults. Changing a default in the State therefore means changing
// the shipped files with it.
template <class Record>
void expect_shipped(const Record& defaults, const std::vector<Ranged<Record>>& ranges) {
  using List = ProfileListOf<Record>;
  const auto repo = read_tool_profiles<List>(std::string(VANTRELL_SHIPPED_BUNDLE) + "/Contents/Resources/profiles");
  EXPECT_TRUE(repo.log.empty()) << log_of(repo);
  ASSERT_EQ(repo.lists.size(), 3u);
  for (const auto& [type, list] : repo.lists) {
    SCOPED_TRACE(type);
    std::set<std::string> ids;
    for (const auto& item : list->profiles) {
      SCOPED_TRACE(item.id);
      EXPECT_FALSE(item.id.empty());
      EXPECT_FALSE(item.name.empty());
      // The insert reports false for an identifier already in the set. The set is made anew for
      // each list, so the same identifier may appear under several film types.
      EXPECT_TRUE(ids.insert(item.id).second);
      for (const Ranged<Record>& range : ranges) {
        const float value = range.value(item.profile);
        // Written as a positive test so that a NaN fails, as both comparisons are then false.
        EXPECT_TRUE(value >= range.min && value <= range.max) << range.name << " " << value;
      }
    }
    EXPECT_EQ(list->default_id, "standard");
    // No State member is needed, since the presets are only listed here and never copied into a
    // State.
    const ToolPresetList<Record> presets(list, nullptr);
    const PresetChoice choice = preset_choice(presets);
    // An assertion, not an expectation, because the index is dereferenced just below.
    ASSERT_TRUE(choice.default_item.has_value());
    const auto& standard = list->profiles[*choice.default_item];
    EXPECT_EQ(standard.name, "Standard");
    // Comparing the JSON texts covers every serialized field, including those without a range
    // above, and a failure prints both records.
    EXPECT_EQ(states::json_text("record", standard.profile), states::json_text("record", defaults));
  }
}

TEST(ToolProfilesTest, ShippedGrainPresets) {
  using G = states::Grain;
  // The two type fields are integers and allow only 0 and 1 in practice, as the range is closed
  // and they have no values between.
  expect_shipped<G>(get_default_state().grain_options,
                    {{"scale", [](const G& g) { return g.scale.value; }, 1, 48},
                     {"amount", [](const G& g) { return g.amount.value; }, 0, 100},
                     {"shadows", [](const G& g) { return g.shadows.value; }, 0, 100},
                     {"midtones", [](const G& g) { return g.midtones.value; }, 0, 100},
                     {"highlights", [](const G& g) { return g.highlights.value; }, 0, 100},
                     {"color", [](const G& g) { return g.color.value; }, 0, 100},
                     {"resolution_factor", [](const G& g) { return g.resolution_factor.value; }, 0, 100},
                     {"cluster_size", [](const G& g) { return g.cluster_size; }, 0.4f, 3},
                     {"resolution_type", [](const G& g) { return float(g.resolution_type); }, 0, 1},
                     {"type", [](const G& g) { return float(g.type); }, 0, 1}});
}

TEST(ToolProfilesTest, ShippedBloomPresets) {
  using B = states::Bloom;
  // The thresholds row reads only the upper value, so the range check does not cover the lower
  // one.
  expect_shipped<B>(get_default_state().bloom_options,
                    {{"thresholds", [](const B& b) { return b.bloom.thresholds.upper_value; }, 0, 100},
                     {"falloff", [](const B& b) { return b.falloff.value; }, 0, 100},
                     {"details", [](const B& b) { return b.edges_mask.details_radius.value; }, 0, 100},
                     {"diffusion", [](const B& b) { return b.bloom.diffusion_amount.value; }, 0, 100},
                     {"amplify", [](const B& b) { return b.bloom.brightness_amplify.value; }, 0, 100},
                     {"lights", [](const B& b) { return b.lights_mask_level.value; }, 0, 100},
                     {"saturation", [](const B& b) { return b.saturation.value; }, 0, 100},
                     {"impact", [](const B& b) { return b.impact.value; }, 0, 100}});
}

TEST(ToolProfilesTest, ShippedHalationPresets) {
  using H = states::Halation;
  // The last row is not a field but the difference between high and low, which must not be
  // negative. With low 20 and high 15 it gives -5 and fails, although both values are in range on
  // their own.
  expect_shipped<H>(get_default_state().halation_options,
                    {{"low", [](const H& h) { return h.exposure.low.value; }, 0, 100},
                     {"high", [](const H& h) { return h.exposure.high.value; }, 0, 100},
                     {"smoothness", [](const H& h) { return h.smoothness.value; }, 0, 100},
                     {"local_diffusion", [](const H& h) { return h.local_diffusion.value; }, 0, 100},
                     {"global_diffusion", [](const H& h) { return h.global_diffusion.value; }, 0, 100},
                     {"power", [](const H& h) { return h.power.value; }, 0, 100},
                     {"hue", [](const H& h) { return h.hue.value; }, 0, 100},
                     {"blue_compensation", [](const H& h) { return h.blue_compensation.value; }, 0, 100},
                     {"opacity", [](const H& h) { return h.opacity.value; }, 0, 100},
                     {"ordered", [](const H& h) { return h.exposure.high.value - h.exposure.low.value; }, 0, 100}});
}

TEST(ToolProfilesTest, ShippedFilmBreathPresets) {
  using B = states::FilmBreath;
  // The period starts at 1, so a shipped value of 0 fails, unlike the impacts, which may be 0.
  expect_shipped<B>(get_default_state().film_breath,
                    {{"period", [](const B& b) { return float(b.period); }, 1, 120},
                     {"exposure", [](const B& b) { return b.exposure.impact.value; }, 0, 100},
                     {"contrast", [](const B& b) { return b.contrast.impact.value; }, 0, 100},
                     {"color", [](const B& b) { return b.color.impact.value; }, 0, 100},
                     {"impact", [](const B& b) { return b.impact.value; }, 0, 100}});
}

TEST(ToolProfilesTest, ShippedGateWeavePresets) {
  using W = states::GateWeave;
  expect_shipped<W>(get_default_state().gate_weave,
                    {{"period", [](const W& w) { return float(w.period); }, 1, 120},
                     {"offset_x", [](const W& w) { return w.translate_curve_x.impact.value; }, 0, 100},
                     {"offset_y", [](const W& w) { return w.translate_curve_y.impact.value; }, 0, 100},
                     {"rotate", [](const W& w) { return w.rotate.impact.value; }, 0, 100},
                     {"impact", [](const W& w) { return w.impact.value; }, 0, 100}});
}

// A field of a shipped damage record's entry `I`; every shipped record holds the three types.
template <std::size_t I, RangedValue states::PatchState::*Field>
float entry_value(const states::FilmDamage& d) {
  // A record with too few entries gives -1, which is below the minimum of 0 that every entry range
  // uses. It then fails the range check instead of reading past the end of the vector.
  return I < d.damage_types.size() ? (d.damage_types[I].*Field).value : -1.0f;
}

// The fold over the comma operator adds four ranges for each index in order, so three indexes give
// twelve. The index has to be a template argument because each accessor is a separate function
// behind a plain pointer.
template <std::size_t... I>
std::vector<Ranged<states::FilmDamage>> entry_ranges(std::index_sequence<I...>) {
  using P = states::PatchState;
  std::vector<Ranged<states::FilmDamage>> ranges;
  ((ranges.push_back({"amount", &entry_value<I, &P::amount>, 0, 128}),
    ranges.push_back({"scale", &entry_value<I, &P::scale>, 0, 100}),
    ranges.push_back({"size_balance", &entry_value<I, &P::size_balance>, 0, 100}),
    ranges.push_back({"negative_balance", &entry_value<I, &P::negative_balance>, 0, 100})),
   ...);
  return ranges;
}

TEST(ToolProfilesTest, ShippedFilmDamagePresets) {
  using D = states::FilmDamage;
  // The total amount is the one field here that may be negative, from -50 to 50.
  std::vector<Ranged<D>> ranges{{"total_amount", [](const D& d) { return d.total_amount.value; }, -50, 50},
                                {"period", [](const D& d) { return float(d.period); }, 1, 120},
                                {"opacity", [](const D& d) { return d.opacity.value; }, 0, 100},
                                {"chromaticity", [](const D& d) { return d.chromaticity.value; }, 0, 100}};
  // The count must match the number of damage entries in a shipped record: a larger one makes
  // every record fail through the -1 of entry_value, and a smaller one leaves entries unchecked.
  const auto entries = entry_ranges(std::make_index_sequence<3>());
  ranges.insert(ranges.end(), entries.begin(), entries.end());
  expect_shipped<D>(get_default_state().film_damage, ranges);
  const auto repo = read_tool_profiles<states::FilmDamageProfileList>(std::string(VANTRELL_SHIPPED_BUNDLE) +
                                                                      "/Contents/Resources/profiles");
  for (const auto& item : repo.lists.at(-1)->profiles) {
    std::vector<std::string> names;
    for (const auto& entry : item.profile.damage_types) names.push_back(entry.name);
    // The order matters as well as the names, since entries are addressed by index. Only the list
    // without a film type is checked for it.
    EXPECT_EQ(names, (std::vector<std::string>{"Dust", "Hairs", "Scratches"})) << item.id;
  }
}

}  // namespace
}  // namespace vantrell::ofx
