// Record defaults and operations: profile references, ranged-value mapping, derived radii,
// the shared default State, host settings and option lists.

#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "common/hash.h"
#include "state/host_settings.h"
#include "state/options.h"
#include "state/state.h"

namespace vantrell {
namespace {

using states::CLutFile;

// The FNV-1a starting value, which is also the hash of zero bytes. It differs from kNoHash, so a
// hashed empty id can be told from one never hashed.
constexpr std::uint64_t kEmptyHash = 14695981039346656037ull;

// Construction and assignment differ on purpose in these checks: copy and move construction carry
// id_hash over as stored, while both assignments compute it from the id. An empty id thus goes
// from kNoHash to kEmptyHash by being assigned.
TEST(CLutFileTest, ConstructionKeepsTheHashAndAssignmentRecomputesIt) {
  const CLutFile fresh;
  EXPECT_EQ(fresh.id_hash, CLutFile::kNoHash);

  CLutFile copied(fresh);
  EXPECT_EQ(copied.id_hash, CLutFile::kNoHash);
  CLutFile moved(std::move(copied));
  EXPECT_EQ(moved.id_hash, CLutFile::kNoHash);

  CLutFile assigned;
  assigned = fresh;
  EXPECT_EQ(assigned.id_hash, kEmptyHash);
  CLutFile move_assigned;
  move_assigned = CLutFile{};
  EXPECT_EQ(move_assigned.id_hash, kEmptyHash);

  // Assignment takes the hash of the new id, not the source's stored hash.
  CLutFile source;
  source.id = "film:stock";
  // 7 is not the hash of the id, so it shows which path was taken: assignment replaces it, and the
  // copy at the end still has it.
  source.id_hash = 7;
  source.local_path = "/LUTs/film/stock.mlut";
  source.is_exist = true;
  assigned = source;
  EXPECT_EQ(assigned.id_hash, fnv1a64("film:stock"));
  EXPECT_EQ(assigned.local_path, source.local_path);
  EXPECT_TRUE(assigned.is_exist);
  EXPECT_EQ(CLutFile(source).id_hash, 7u);
}

// The rule reaches through State: copying by construction and copying by assignment give different
// hashes for profiles with an empty id. Code that compares or writes id_hash can see the
// difference.
TEST(CLutFileTest, StateCopiesFollowTheReferenceRules) {
  const State copied(get_default_state());
  EXPECT_EQ(copied.film.profile.id_hash, CLutFile::kNoHash);
  // Declaring and assigning must stay two statements; State assigned = ... would call the copy
  // constructor and keep kNoHash.
  State assigned;
  assigned = get_default_state();
  EXPECT_EQ(assigned.film.profile.id_hash, kEmptyHash);
  EXPECT_EQ(assigned.print_options.print_media.profile.id_hash, kEmptyHash);
  EXPECT_EQ(assigned.input.camera.profile.id_hash, kEmptyHash);
}

TEST(CLutFileTest, FileAndPathOperations) {
  CLutFile ref;
  ref.set_file("", "a.mlut");
  EXPECT_EQ(ref.id_hash, 0xcbf29ce484222325ull);
  ref.set_file("print:x", "/LUTs/print/x.mlut");
  EXPECT_EQ(ref.get_id(), "print:x");
  EXPECT_EQ(ref.id_hash, fnv1a64("print:x"));
  // Naming a file does not mark it as present; is_exist is still false after set_file.
  EXPECT_FALSE(ref.is_exist);
  EXPECT_TRUE(ref.normalize);

  ref.set_storage_dir_path("/home/u/container");
  EXPECT_EQ(ref.get_storage_path(), "/home/u/container/LUTs/print/x.mlut");
  ref.set_file("print:x", "x.mlut");
  // The storage path is the directory and the local path joined with no separator added, so a
  // local path needs its own leading slash. The directory set earlier survives the second
  // set_file.
  EXPECT_EQ(ref.get_storage_path(), "/home/u/containerx.mlut");
  ref.set_cache_dir_path("/tmp/cache");
  EXPECT_EQ(ref.get_cache_dir_path(), "/tmp/cache");
}

TEST(RangedValueTest, MapsForwardReversedAndOverFallingRanges) {
  struct Case {
    RangedValue range;
    bool reverse;
    float expected;
  };
  // The expected values follow t = (value - in_min) / (in_max - in_min), with 1 - t when reversed,
  // then out_min + t * (out_max - out_min). For 75 in a range from 100 to 0, t is -25 / -100 =
  // 0.25, giving 0.1 + 15.9 * 0.25 = 4.075. Both input and output ranges may fall.
  const Case cases[] = {
      {{70.0f, 0.0f, 100.0f, 0.0f, 1.0f}, false, 0.7f},
      {{70.0f, 0.0f, 100.0f, 0.0f, 1.0f}, true, 0.3f},
      {{0.0f, -50.0f, 50.0f, 0.5f, 1.5f}, false, 1.0f},
      {{100.0f, 0.0f, 100.0f, 1.0f, 0.5f}, false, 0.5f},
      {{100.0f, 0.0f, 100.0f, 1.0f, 0.5f}, true, 1.0f},
      // The grain resolution factor: a control running from 100 down to 0.
      {{75.0f, 100.0f, 0.0f, 0.1f, 16.0f}, false, 0.1f + 15.9f * 0.25f},
      {{75.0f, 100.0f, 0.0f, 0.1f, 16.0f}, true, 0.1f + 15.9f * 0.75f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RangedValue::map(c.range, c.reverse), c.expected, 1e-6f)
        << c.range.value << " reverse " << c.reverse;
  }
}

TEST(StateDefaultsTest, EveryDefaultRangeMapsToANumber) {
  const State& s = get_default_state();
  for (const RangedValue* r :
       {&s.grain_options.resolution_factor, &s.grain_options.scale, &s.film_compression.range,
        &s.input.wb.temperature, &s.vignette_options.exposure, &s.gate_weave.rotate.impact,
        &s.print_options.toning.midtones, &s.output.opacity, &s.blur_options.red_radius}) {
    EXPECT_TRUE(std::isfinite(RangedValue::map(*r)));
    // Equal input bounds would mean dividing by zero in the mapping. The test asks for different
    // bounds, not rising ones, because resolution_factor runs downwards.
    EXPECT_NE(r->in_min, r->in_max);
  }
}

TEST(StateDefaultsTest, BloomRadiiFromTheDiffusionAmount) {
  const states::Bloom bloom;
  EXPECT_NEAR(bloom.bloom.diffusion_radius(), 8.4f, 1e-5f);
  // With the default amounts the blur radius is three times the diffusion radius: 3 * 8.4 = 25.2.
  EXPECT_NEAR(bloom.blur_radius(), 25.2f, 1e-5f);
}

TEST(StateDefaultsTest, RecordsThatDifferFromTheirTypesDefault) {
  const State& s = get_default_state();
  EXPECT_TRUE(s.enabled);
  EXPECT_TRUE(s.film.compression_enabled);
  EXPECT_FALSE(s.print_options.print_media.compression_enabled);
  EXPECT_FALSE(s.film_breath.include);
  EXPECT_FALSE(s.gate_weave.include);
  EXPECT_FALSE(s.blur_options.include);
  EXPECT_TRUE(s.grain_options.enabled);
  EXPECT_EQ(s.input.space.id, s.input.default_space.id);
  EXPECT_EQ(s.input.space.transform_func.cs_forward_matrix, StreamSpace::kIdentity);
  EXPECT_EQ(s.input.space.transform_lut.forward.channels, 4u);
  EXPECT_EQ(s.output.clipping_colors.low, 0.019607844f);
  EXPECT_EQ(s.output.clipping_colors.high, 0.98039216f);
  EXPECT_EQ(s.input.camera.exposure.delim, 4.0f);
}

// Editing a copy must not reach the record it came from, neither through the profile nor through
// the nested color space.
TEST(StateDefaultsTest, CopiesAreIndependent) {
  State first;
  first.film.profile.set_file("film:a", "/LUTs/film/a.mlut");
  State second = first;
  second.film.profile.set_file("film:b", "/LUTs/film/b.mlut");
  second.input.space.name = "Other";
  EXPECT_EQ(first.film.profile.id, "film:a");
  EXPECT_EQ(first.input.space.name, "Rec.709");
}

TEST(StateDefaultsConcurrencyTest, DefaultStateIsOneObjectForAllThreads) {
  // Each thread writes its own slot and both are joined before the slots are read, so the test
  // itself needs no lock.
  const State* seen[2] = {nullptr, nullptr};
  std::thread a([&] { seen[0] = &get_default_state(); });
  std::thread b([&] { seen[1] = &get_default_state(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], &get_default_state());
}

TEST(HostSettingsTest, DefaultsBeforeLoad) {
  EXPECT_TRUE(is_camera_input_enabled());
  EXPECT_EQ(get_overlay_type(), 0);
  EXPECT_EQ(get_overlay_kind(), 0);
  EXPECT_FALSE(is_extra_input_spaces_enabled());
  EXPECT_EQ(get_host_color_mode(), 0);
}

TEST(HostSettingsTest, SettersStoreWhatGettersRead) {
  set_camera_input_enabled(false);
  // The two overlay values differ so that a setter storing into the other's place would be
  // noticed.
  set_overlay_type(1000);
  set_overlay_kind(999);
  set_extra_input_spaces_enabled(true);
  set_host_color_mode(3);
  EXPECT_FALSE(is_camera_input_enabled());
  EXPECT_EQ(get_overlay_type(), 1000);
  EXPECT_EQ(get_overlay_kind(), 999);
  EXPECT_TRUE(is_extra_input_spaces_enabled());
  EXPECT_EQ(get_host_color_mode(), 3);
  // The settings are shared by the whole process. Putting the defaults back keeps
  // DefaultsBeforeLoad true when tests are repeated or shuffled.
  set_camera_input_enabled(true);
  set_overlay_type(0);
  set_overlay_kind(0);
  set_extra_input_spaces_enabled(false);
  set_host_color_mode(0);
}

TEST(OptionListsTest, NamesAndValuesPairUp) {
  using namespace states;
  // Names and values are separate arrays paired by index, so a missing entry in one is stopped at
  // compile time. Equal lengths do not prove the order, which the checks below sample.
  static_assert(expand_mode_names.size() == expand_mode_values.size());
  static_assert(perforation_mode_names.size() == perforation_mode_values.size());
  static_assert(film_orientation_names.size() == film_orientation_values.size());
  static_assert(lut_size_names.size() == lut_size_values.size());
  EXPECT_EQ(expand_mode_values[1], VNTR_Luminosity);
  EXPECT_EQ(perforation_mode_names[2], "OFF");
  EXPECT_EQ(perforation_mode_values[2], 2);
  EXPECT_EQ(lut_size_names[1], "Normal (33x33x33)");
  // The default export resolution must be the value labelled "Normal (33x33x33)", so reordering
  // the list or changing the default has to keep the two in step.
  EXPECT_EQ(lut_size_values[1], get_default_state().export_options.options.resolution);
  EXPECT_EQ(color_checker_names[2], "CC24 Passport");
}

}  // namespace
}  // namespace vantrell
