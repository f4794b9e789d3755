// Camera and film profiles turn their documents' LUT images into 3D LUTs (recording back end).

#include <gtest/gtest.h>

#include <vector>

#include "profiles/camera_profile.h"
#include "profiles/film_profile.h"
#include "tests/support/recording_fixture.h"
#include "tests/profiles/profile_fixture.h"

namespace vantrell {
namespace {

class ProfileTest : public testing::RecordingTest {};

TEST_F(ProfileTest, FilmSlotsHoldTheFileImagesInOrder) {
  // Images alternate between levels 2 and 3 (4^3 and 9^3 cubes), so each slot shows which
  // image it came from.
  const auto image = [](int i) { return testing::identity_lut_image(i % 2 ? 3 : 2); };
  const auto cube = [](int i) { return i % 2 ? 9u : 4u; };
  // Two rows mark the limits of load(): five images fill the four slots and the fifth is dropped
  // without an error, while a damaged image at index 1 ends the load with slot 0 filled and the
  // good image at index 2 not loaded.
  struct Case {
    const char* name;
    int images;
    int damaged;  // index of a damaged image, -1 for none
    int filled;   // slots filled afterwards
    bool fails;
  } cases[] = {
      {"three images", 3, -1, 3, false}, {"two images", 2, -1, 2, false},
      {"five images", 5, -1, 4, false},  {"second damaged", 3, 1, 1, true},
      {"no images", 0, -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    film::MlutDocument document;
    for (int i = 0; i < c.images; ++i) {
      document.payload.push_back(i == c.damaged ? testing::damaged_lut_image() : image(i));
    }
    StreamSpace space;
    space.id = "slog3";
    FilmProfile profile(queue_, kLut3D, space, 2);
    const Error error = profile.load(document);
    EXPECT_EQ(bool(error), c.fails) << error.message();
    for (int slot = 0; slot < 4; ++slot) {
      const auto& lut = profile.get_clut(slot);
      // A mismatch ends the whole test here, so the reads below run only on a slot that is both
      // expected and filled.
      ASSERT_EQ(bool(lut), slot < c.filled) << slot;
      if (!lut) continue;
      EXPECT_EQ(lut->get_lut_type(), kLut3D);
      EXPECT_EQ(lut->get_lut_size(), cube(slot));
      // Compares addresses, so the LUT must refer to the very object that get_space() returns and
      // not to an equal copy.
      EXPECT_EQ(lut->get_stream_space(), &profile.get_space());
      EXPECT_EQ(lut->get_kind(), 2);
    }
  }
}

TEST_F(ProfileTest, CameraLoadBuildsOneLutOrReportsTheDecodingError) {
  CameraProfile profile(queue_, StreamSpace{}, 2);
  const Error error = profile.load(camera::ClutDocument{{}, testing::damaged_lut_image(), "c"});
  EXPECT_TRUE(error);
  EXPECT_FALSE(profile.get_clut());

  // The same profile object is loaded again: a failed load leaves it empty but usable.
  ASSERT_FALSE(profile.load(camera::ClutDocument{{}, testing::identity_lut_image(3), "c"}));
  ASSERT_TRUE(profile.get_clut());
  EXPECT_EQ(profile.get_clut()->get_lut_size(), 9u);
  // Only the last launch is compared, so other kernels may run before the conversion. The check
  // for an empty list guards back().
  const auto launches = backend_->launches();
  ASSERT_FALSE(launches.empty());
  EXPECT_EQ(launches.back().kernel_name, "kernel_convert2DLut_to_3DLut");
  EXPECT_EQ(launches.back().queue, queue_);
}

}  // namespace
}  // namespace vantrell
