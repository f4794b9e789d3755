/*
 * Checks on the host the input spaces that StreamInputPlugin lists for given settings, the lookups
 * of the underlying StreamInput, and the contents of the built-in tables. The expected properties
 * sit in one map keyed by id; expect_space() looks a space up there and hands its two table slots
 * to expect_table(). Settings are applied through ScopedHostSettings before a list is constructed
 * and stay in force until the end of the scope. The transfer functions are called directly from
 * the shared device header, so no device is needed.
 */
#include "processor/stream_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/shaders/shared/stream_transform.h"
#include "processor/stream_tables.h"
#include "tests/processor/stream_input_fixtures.h"

namespace vantrell::processor {
namespace {

using testing::ScopedHostSettings;
using video::StreamInputPlugin;

// What a listed space should look like apart from the effect of the host colour mode, which
// expect_space() adds.
struct Expected {
  std::string name;
  bool expandable;
  // An empty optional means no table in that direction. Both empty means the space has no table
  // pair, which expect_table() treats differently from a half-filled pair.
  std::optional<StreamTable> forward, inverse;
  // Marks the space that carries the gamma function in every host mode; the others carry it only
  // in mode 1.
  bool apple_gamma = false;
  VNTR_StreamSpace_Type type = VNTR_ColorSpace;
};

// Built on the first call and kept for the rest of the program, so the returned reference and
// iterators into it stay valid. cineon_log is the only row with a table in just one direction.
const std::map<std::string, Expected>& expected_spaces() {
  static const std::map<std::string, Expected> spaces = {
      {"rec_709_g22", {"Rec.709", true, {}, {}}},
      {"rec_2020_g22", {"Rec.2020", true, {}, {}}},
      {"apple_gamma", {"Apple Gamma 2.0", true, {}, {}, true}},
      {"aces_cct_ap1",
       {"ACEScct (AP1)", false, StreamTable::AcesCctForward, StreamTable::AcesCctInverse}},
      {"aces_linear",
       {"ACES/linear", false, StreamTable::AcesCctForward, StreamTable::AcesCctInverse}},
      {"dvr_wg_rec709",
       {"DVR WG/Rec709", false, StreamTable::DvrWgRec709Forward, StreamTable::DvrWgRec709Inverse}},
      {"dvr_wg_intermediate",
       {"DVR WG/Intermediate", false, StreamTable::DvrWgIntermediateForward,
        StreamTable::DvrWgIntermediateInverse}},
      {"cineon_log", {"Cineon Film Log", false, StreamTable::CineonForward, {}}},
      {"camera", {"Choose Camera", true, {}, {}, false, VNTR_Camera}},
  };
  return spaces;
}

// A slot has three possible shapes: a built-in table, the zeroed half of a pair whose other half
// is in use, or, when neither direction has a table, a disabled one-entry table. in_pair tells the
// last two apart.
void expect_table(const VNTR_LutParameters& actual, std::optional<StreamTable> table,
                  bool in_pair, const std::string& what) {
  if (table) {
    const VNTR_LutParameters built_in = stream_table(*table);
    EXPECT_EQ(actual.enabled, 1u) << what;
    EXPECT_EQ(actual.size, 65u) << what;
    EXPECT_EQ(actual.channels, 4u) << what;
    // Pointer equality: the space must refer to the built-in data itself, not to a copy with the
    // same values.
    EXPECT_EQ(actual.data, built_in.data) << what;
  } else if (in_pair) {
    // The unused half of a table pair: all fields zero.
    EXPECT_EQ(actual.enabled, 0u) << what;
    EXPECT_EQ(actual.size, 0u) << what;
    EXPECT_EQ(actual.channels, 0u) << what;
    EXPECT_EQ(actual.data, nullptr) << what;
  } else {
    // With no tables at all the slot is disabled but still points at one readable entry of four
    // zeros, unlike the zeroed half above, whose pointer is null.
    EXPECT_EQ(actual.enabled, 0u) << what;
    EXPECT_EQ(actual.size, 1u) << what;
    EXPECT_EQ(actual.channels, 4u) << what;
    ASSERT_NE(actual.data, nullptr) << what;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(actual.data[c], 0.0f) << what;
  }
}

void expect_space(const StreamSpace& space, std::int32_t mode) {
  const auto it = expected_spaces().find(space.id);
  // Stops before the iterator is dereferenced, so an id without a row in the map fails cleanly.
  ASSERT_NE(it, expected_spaces().end()) << space.id;
  const Expected& e = it->second;
  const std::string what = space.id + " in host colour mode " + std::to_string(mode);
  EXPECT_EQ(space.name, e.name) << what;
  EXPECT_EQ(space.expandable, e.expandable) << what;
  EXPECT_EQ(space.type, e.type) << what;
  const auto& function = space.transform_func;
  const auto& gamma = function.cs_params.gamma;
  // In mode 1 every listed space carries the same gamma, whatever its id.
  if (e.apple_gamma || mode == 1) {
    EXPECT_FALSE(function.is_identity) << what;
    EXPECT_EQ(gamma.enabled, 1u) << what;
    EXPECT_EQ(gamma.base, 1.11111116f) << what;
    EXPECT_EQ(gamma.lin_side_coeff, 1.0f) << what;
    EXPECT_EQ(gamma.lin_side_slope, 1.0f) << what;
    // apple_gamma keeps identity matrices in mode 1 too, while the other spaces are expected to
    // hold an empty Matrix4{} there. Outside mode 1 the other spaces have the identity as well.
    const StreamSpace::Matrix4 matrix = e.apple_gamma ? StreamSpace::kIdentity
                                                      : StreamSpace::Matrix4{};
    EXPECT_EQ(function.cs_forward_matrix, matrix) << what;
    EXPECT_EQ(function.cs_inverse_matrix, matrix) << what;
  } else {
    EXPECT_TRUE(function.is_identity) << what;
    EXPECT_EQ(gamma.enabled, 0u) << what;
    EXPECT_EQ(function.cs_forward_matrix, StreamSpace::kIdentity) << what;
  }
  EXPECT_EQ(function.cs_params.log.enabled, 0u) << what;
  // One direction is enough to make a pair. For cineon_log the forward table sets this to true, so
  // its inverse slot must be all zero rather than the one-entry table.
  const bool has_tables = e.forward || e.inverse;
  EXPECT_EQ(space.transform_lut.is_identity, !has_tables) << what;
  expect_table(space.transform_lut.forward, e.forward, has_tables, what + " forward");
  expect_table(space.transform_lut.inverse, e.inverse, has_tables, what + " inverse");
}

std::vector<std::string> ids_of(const StreamInput& list) {
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < list.get_spaces_count(); ++i) ids.push_back(list.get_space(i).id);
  return ids;
}

// Modes 2 and 3 replace the whole list with a single ACES space and ignore both switches, as the
// two mode 3 rows show. In the other modes the three base spaces come first, then the extra ones,
// and the camera last. Modes 1 and 4 leave the two dvr_wg spaces out of the extras.
TEST(StreamInputPlugin, ListOverHostColourModesAndSwitches) {
  const std::vector<std::string> base = {"rec_709_g22", "rec_2020_g22", "apple_gamma"};
  // Appends to a copy, so base stays as it is for the other rows.
  const auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> ids = base;
    ids.insert(ids.end(), tail.begin(), tail.end());
    return ids;
  };
  struct Case {
    std::int32_t mode;
    bool extra, camera;
    std::vector<std::string> ids;
    std::string default_id;
  } cases[] = {
      {0, false, false, base, "rec_709_g22"},
      {0, false, true, with({"camera"}), "rec_709_g22"},
      {0, true, true,
       with({"aces_cct_ap1", "dvr_wg_rec709", "dvr_wg_intermediate", "cineon_log", "camera"}),
       "rec_709_g22"},
      {0, true, false,
       with({"aces_cct_ap1", "dvr_wg_rec709", "dvr_wg_intermediate", "cineon_log"}),
       "rec_709_g22"},
      {1, true, true, with({"aces_cct_ap1", "cineon_log", "camera"}), "rec_709_g22"},
      {4, true, true, with({"aces_cct_ap1", "cineon_log", "camera"}), "rec_709_g22"},
      {5, false, true, with({"camera"}), "rec_709_g22"},
      {3, true, true, {"aces_cct_ap1"}, "aces_cct_ap1"},
      {3, false, false, {"aces_cct_ap1"}, "aces_cct_ap1"},
      {2, true, true, {"aces_linear"}, "aces_linear"},
  };
  for (const auto& c : cases) {
    // Lives for one iteration, so the settings go back to the load defaults before the next row is
    // applied.
    const ScopedHostSettings settings(c.mode, c.extra, c.camera);
    const StreamInputPlugin list;
    const std::string what = "mode " + std::to_string(c.mode) + " extra " +
                             std::to_string(c.extra) + " camera " + std::to_string(c.camera);
    EXPECT_EQ(ids_of(list), c.ids) << what;
    EXPECT_EQ(list.get_default_space().id, c.default_id) << what;
    expect_space(list.get_default_space(), c.mode);
    for (std::size_t i = 0; i < list.get_spaces_count(); ++i) {
      expect_space(list.get_space(i), c.mode);
    }
    const std::int64_t camera = list.index_of_space_id("camera");
    // The camera is the last entry wherever it is listed: mode 0 with only the camera switch on
    // has four spaces, so its index is 3. In modes 2 and 3 the result is -1 even with the switch
    // on.
    EXPECT_EQ(camera, c.camera && c.mode != 2 && c.mode != 3
                          ? static_cast<std::int64_t>(list.get_spaces_count()) - 1
                          : -1)
        << what;
  }
}

TEST(StreamInputPlugin, DefaultSpaceDiffersFromTheDefaultValueOnlyInExpandable) {
  const ScopedHostSettings settings(0, false, true);
  const StreamInputPlugin list;
  const StreamSpace& chosen = list.get_default_space();
  // A default-constructed space already has the id rec_709_g22, which is why it can stand beside
  // the list's default.
  const StreamSpace value;
  EXPECT_TRUE(chosen.expandable);
  EXPECT_FALSE(value.expandable);
  EXPECT_EQ(chosen.name, value.name);
  EXPECT_EQ(chosen.transform_func.is_identity, value.transform_func.is_identity);
  EXPECT_EQ(chosen.transform_lut.is_identity, value.transform_lut.is_identity);
  // Holds although expandable differs, because equality looks only at type and id.
  EXPECT_EQ(chosen, value);
}

TEST(StreamInputPlugin, LookupsFallBackToTheDefaultSpace) {
  const ScopedHostSettings settings(0, false, true);
  const StreamInputPlugin list;
  const std::size_t n = list.get_spaces_count();
  // Three base spaces plus the camera. The indices below rely on this count.
  ASSERT_EQ(n, 4u);
  // The cast of -1 gives the largest size_t, so an unchecked "not found" result used as an index
  // ends at the default space, just like n and n + 5.
  for (std::size_t index : {static_cast<std::size_t>(-1), n, n + 5}) {
    EXPECT_EQ(&list.get_space(index), &list.get_default_space()) << index;
  }
  EXPECT_EQ(&list.get_space(0), &list.get_space(0));
  // The default is an object of its own. Entry 0 has the same id but a different address, so the
  // address check above really shows a fallback.
  EXPECT_NE(&list.get_space(0), &list.get_default_space());
  EXPECT_EQ(list.get_space(0).id, "rec_709_g22");
  EXPECT_EQ(list.index_of_space_id("apple_gamma"), 2);
  // Id lookup is case sensitive, and ids and names are searched separately: "Rec.709" is a name
  // and is not found as an id.
  EXPECT_EQ(list.index_of_space_id("Apple_Gamma"), -1);
  EXPECT_EQ(list.index_of_space_id("Rec.709"), -1);
  EXPECT_EQ(list.index_of_space_name("Rec.2020"), 1);
  EXPECT_EQ(list.index_of_space_name("rec_2020_g22"), -1);
}

// A list with nothing in it, to try the base operations alone.
class EmptyList : public StreamInput {};

TEST(StreamInput, AddSpaceRejectsADuplicateId) {
  EmptyList list;
  EXPECT_EQ(list.get_spaces_count(), 0u);
  // Even an empty list answers with its default space, so the returned reference is valid for any
  // index.
  EXPECT_EQ(list.get_space(0).id, "rec_709_g22");
  StreamSpace first;
  first.id = "a";
  first.name = "First";
  // Has the same id under another name, so the rejection can only come from the id.
  StreamSpace again = first;
  again.name = "Second";
  EXPECT_TRUE(list.add_space(first));
  EXPECT_FALSE(list.add_space(again));
  EXPECT_EQ(list.get_spaces_count(), 1u);
  EXPECT_EQ(list.get_space(0).name, "First");
  EXPECT_EQ(list.index_of_space_name("Second"), -1);
  // The default is not subject to the duplicate check: the space refused by add_space() is
  // accepted here and comes back for the out-of-range index 7.
  list.set_default_space(again);
  EXPECT_EQ(list.get_space(7).name, "Second");
}

TEST(StreamSpace, EqualityComparesTypeAndIdOnly) {
  StreamSpace a, b;
  b.name = "Another name";
  b.expandable = true;
  b.transform_func.is_identity = false;
  EXPECT_EQ(a, b);
  b.type = VNTR_Camera;
  EXPECT_NE(a, b);
  // Makes the two alike again, so the next inequality comes only from the capital R in the id.
  b = a;
  b.id = "Rec_709_g22";
  EXPECT_NE(a, b);
}

// Grey-axis values (red channel) at grid indices 0, 16, 32, 48, 64.
TEST(StreamTables, ShapeAlphaAndGreyAxis) {
  struct Case {
    StreamTable table;
    const char* name;
    float grey[5];
  } cases[] = {
      {StreamTable::AcesCctForward, "ACEScct forward", {0.0939f, 0.3561f, 0.4486f, 0.5248f, 0.7846f}},
      {StreamTable::AcesCctInverse, "ACEScct inverse", {0.0f, 0.1050f, 0.6734f, 0.9931f, 1.0f}},
      {StreamTable::DvrWgRec709Forward, "WG/Rec709 forward", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
      {StreamTable::DvrWgRec709Inverse, "WG/Rec709 inverse", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
      {StreamTable::DvrWgIntermediateForward, "WG/Intermediate forward",
       {0.0f, 0.1796f, 0.3680f, 0.5325f, 1.0f}},
      {StreamTable::DvrWgIntermediateInverse, "WG/Intermediate inverse",
       {0.0f, 0.3332f, 0.7040f, 0.9451f, 0.9969f}},
      {StreamTable::CineonForward, "Cineon forward", {0.0f, 0.1218f, 0.4590f, 0.8404f, 1.0f}},
      {StreamTable::CineonInverse, "Cineon inverse", {0.0929f, 0.3589f, 0.5249f, 0.6802f, 1.0f}},
  };
  constexpr std::size_t n = 65;
  // Offset of an entry with red varying fastest: grid point (16, 16, 16) starts at ((16 * 65 + 16)
  // * 65 + 16) * 4 = 274624.
  const auto entry = [&](const float* data, std::size_t r, std::size_t g, std::size_t b) {
    return data + ((b * n + g) * n + r) * 4;
  };
  for (const auto& c : cases) {
    const VNTR_LutParameters table = stream_table(c.table);
    EXPECT_EQ(table.enabled, 1u) << c.name;
    EXPECT_EQ(table.size, 65u) << c.name;
    EXPECT_EQ(table.channels, 4u) << c.name;
    // A second request must return the same data pointer.
    EXPECT_EQ(stream_table(c.table).data, table.data) << c.name;
    for (int k = 0; k < 5; ++k) {
      // Turns k = 0 to 4 into grid indices 0, 16, 32, 48 and 64, the last being the end of the
      // axis.
      const std::size_t i = static_cast<std::size_t>(k) * 16;
      const float* grey = entry(table.data, i, i, i);
      for (int ch = 0; ch < 3; ++ch) {
        // The tolerance is half a unit in the fourth decimal, the precision of the listed values.
        // Although these are red values, all three channels must match them, so the axis has to
        // stay neutral.
        EXPECT_NEAR(grey[ch], c.grey[k], 5e-5f) << c.name << " at " << i << " channel " << ch;
      }
    }
    // Starts below every expected first value, so the comparison at index 0 passes.
    float previous = -1.0f;
    bool alpha_one = true, finite = true;
    for (std::size_t i = 0; i < n; ++i) {
      const float v = entry(table.data, i, i, i)[0];
      // Equal neighbours are allowed, so the axis may be flat in places but must not fall.
      EXPECT_GE(v, previous) << c.name << ": the grey axis falls at " << i;
      previous = v;
    }
    for (std::size_t i = 0; i < n * n * n; ++i) {
      // Collected into flags over all 65 * 65 * 65 = 274625 entries, so a bad table gives one
      // failure message instead of thousands.
      alpha_one = alpha_one && table.data[i * 4 + 3] == 1.0f;
      for (int ch = 0; ch < 3; ++ch) finite = finite && std::isfinite(table.data[i * 4 + ch]);
    }
    EXPECT_TRUE(alpha_one) << c.name;
    EXPECT_TRUE(finite) << c.name;
  }
  const float* first = stream_table(StreamTable::AcesCctForward).data;
  // The first entry is compared exactly, so the shared header's constant has to match the stored
  // data bit for bit.
  for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(first[ch], VNTR_ACESCCT_TABLE_FLOOR);
}

TEST(StreamTables, GamutTablesConvertSaturatedColours) {
  // Off the grey axis the gamut tables move a pure red toward the other primaries forward
  // and back out inverse; the film-log tables stay per channel.
  const auto red = [](StreamTable t) {
    // With red fastest, entry 64 is the end of the red axis with green and blue at 0.
    const float* e = stream_table(t).data + 64 * 4;  // (r 64, g 0, b 0)
    return std::vector<float>(e, e + 3);
  };
  const std::vector<float> forward = red(StreamTable::DvrWgRec709Forward);
  EXPECT_LT(forward[0], 1.0f);
  EXPECT_GT(forward[1], 0.0f);
  EXPECT_GT(forward[2], 0.0f);
  EXPECT_EQ(red(StreamTable::CineonForward), (std::vector<float>{1.0f, 0.0f, 0.0f}));
}

// Every space of every list: inverse then forward and forward then inverse give the value
// back, through the shared device header on the host.
TEST(StreamInputPlugin, TransferFunctionsOfEverySpaceRoundTrip) {
  // Values below 0 and above 1 are included because the function must not clamp: -0.25 and 1.5
  // have to come back too.
  const std::vector<float> samples = {-0.25f, 0.0f, 0.001f, 0.018f, 0.18f, 0.5f, 0.9f, 1.0f, 1.5f};
  for (std::int32_t mode = 0; mode <= 5; ++mode) {
    const ScopedHostSettings settings(mode, true, true);
    const StreamInputPlugin list;
    for (std::size_t i = 0; i < list.get_spaces_count(); ++i) {
      const auto& params = list.get_space(i).transform_func.cs_params;
      for (float v : samples) {
        // Both directions start from the same v and are then undone by the opposite one, so a loss
        // that shows up in only one order is still caught.
        const float inverse = vntr_transfer(params.gamma, params.log, VNTR_Inverse, v);
        const float forward = vntr_transfer(params.gamma, params.log, VNTR_Forward, v);
        EXPECT_NEAR(vntr_transfer(params.gamma, params.log, VNTR_Forward, inverse), v, 1e-5f)
            << list.get_space(i).id << " mode " << mode;
        EXPECT_NEAR(vntr_transfer(params.gamma, params.log, VNTR_Inverse, forward), v, 1e-5f)
            << list.get_space(i).id << " mode " << mode;
      }
    }
  }
}

}  // namespace
}  // namespace vantrell::processor
