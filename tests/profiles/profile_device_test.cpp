// Profile files written by the profile-file writer, read through the caches' real readers and
// converted to 3D LUTs on the OpenCL back end (PoCL).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "profiles/camera_profile_cache.h"
#include "profiles/film_profile_cache.h"
#include "tests/support/device_fixture.h"
#include "tests/support/sql_fixture.h"
#include "tests/support/temp_folder.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"

namespace vantrell {
namespace {

// A level-4 cube (16^3 entries) whose channels differ from entry to entry, all below 1.
profile_writer::LutCube test_cube(float phase) {
  profile_writer::LutCube cube{4, {}};
  const std::size_t n = cube.size();
  for (std::size_t i = 0; i < n * n * n; ++i) {
    const auto x = static_cast<float>(i);
    // The modulus 0.999 holds the channels below 1. In the third, the largest drop used here is
    // 4095 * 0.00023 = 0.942 plus a phase of 0.5, which still leaves 0.058, so fmod gets no
    // negative argument.
    cube.entries.push_back({std::fmod(x * 0.37f + phase, 0.999f), std::fmod(x * 0.011f, 0.999f),
                            std::fmod(1.5f - x * 0.00023f - phase, 0.999f)});
  }
  return cube;
}

class ProfileDeviceTest : public testing::DeviceTest {
 protected:
  void SetUp() override { std::filesystem::create_directory(cache_dir_); }

  // The LUT's texture equals the cube, entry by entry, within one 16-bit step.
  void expect_cube(const CLutTransform& lut, const profile_writer::LutCube& cube) const {
    // A failed ASSERT leaves this helper only, so the calling test goes on to its next slot.
    ASSERT_EQ(lut.get_lut_size(), cube.size());
    // Texels come as four floats per entry, so a level-4 cube gives 16 * 16 * 16 * 4 = 16384 of
    // them. The size check keeps the indexing below in range.
    const std::vector<float> texels = read(lut.get_texture());
    ASSERT_EQ(texels.size(), cube.entries.size() * 4);
    for (std::size_t i = 0; i < cube.entries.size(); ++i) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_NEAR(texels[i * 4 + c], cube.entries[i][c], 1.0f / 65536.0f) << i << " " << c;
      }
      ASSERT_NEAR(texels[i * 4 + 3], 1.0f, 1.0f / 65536.0f);
    }
  }

  // Declared before cache_dir_, whose initializer reads it: members are built in declaration
  // order.
  testing::TempFolder folder_;
  const std::string cache_dir_ = folder_ / "cache";
  // Since 31 is odd, 31 * i + 5 modulo 256 gives 32 different bytes: 5, 36, 67 and so on, wrapping
  // at i = 9, where 284 becomes 28.
  const Bytes key_ = [] {
    Bytes key(32);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(31 * i + 5);
    return key;
  }();
};

TEST_F(ProfileDeviceTest, FilmLutsEqualTheCubesTheFileWasWrittenFrom) {
  // The phase shifts the first and third channels, so swapped slots would fail the comparison.
  const std::vector<profile_writer::LutCube> cubes{test_cube(0.0f), test_cube(0.25f), test_cube(0.5f)};
  std::vector<Bytes> images;
  for (const auto& cube : cubes) images.push_back(profile_writer::encode_lut_image(cube));
  const std::string path = folder_ / "film-e2e.mlut";
  profile_writer::write_profile_file(
      path, profile_writer::make_mlut_bytes({{"nsid", "film-e2e"}}, images, key_));

  impl::film_profile_cache cache;
  const auto profile = cache.get(queue(), path, cache_dir_, key_, StreamSpace{}, 2);
  ASSERT_TRUE(profile);
  for (std::size_t slot = 0; slot < cubes.size(); ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(profile->get_clut(slot));
    expect_cube(*profile->get_clut(slot), cubes[slot]);
  }
  // Three images fill slots 0 to 2, so the fourth must stay empty.
  EXPECT_FALSE(profile->get_clut(3));
}

TEST_F(ProfileDeviceTest, CameraLutEqualsTheCubeAndAWrongKeyGivesNothing) {
  const auto cube = test_cube(0.125f);
  const std::string path = folder_ / "camera-e2e.clut";
  profile_writer::write_profile_file(
      path, profile_writer::make_clut_bytes({{"nsid", "camera-e2e"}},
                                            profile_writer::encode_lut_image(cube), key_));

  impl::camera_profile_cache cache;
  // One flipped bit, 5 to 4 in the first byte, is enough to give no profile. The wrong key goes
  // first, on the same cache and path, so the later success also shows that a failed read does not
  // block a good one.
  Bytes wrong_key = key_;
  wrong_key[0] ^= 1;
  EXPECT_FALSE(cache.get(queue(), path, "", wrong_key, StreamSpace{}, 2));
  const auto profile = cache.get(queue(), path, "", key_, StreamSpace{}, 2);
  ASSERT_TRUE(profile);
  ASSERT_TRUE(profile->get_clut());
  expect_cube(*profile->get_clut(), cube);
}

}  // namespace
}  // namespace vantrell
