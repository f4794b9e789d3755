/*
 * Checks how a bundle sorts encoded image files into groups keyed by pixel area and hands them
 * back by key and index. The input is solid grey PNGs made in memory, whose bytes differ by grey
 * level, so comparing bytes shows which file ended up where. Because groups are shuffled, the
 * tests count files or compare images with each other instead of expecting a file at a fixed
 * index. The one test about order seeds the random generator before it builds each bundle.
 */
#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "resources/patch_bundle.h"
#include "common/random.h"

namespace vantrell {
namespace {

// A PNG of the given size whose grey level tells the files apart.
std::vector<std::uint8_t> png(int width, int height, int level) {
  std::vector<std::uint8_t> bytes;
  cv::imencode(".png", cv::Mat(height, width, CV_8UC3, cv::Scalar::all(level)), bytes);
  return bytes;
}

// Levels count up from first_level, so the files of one list differ as long as the level stays
// within 255.
ImageList files(int width, int height, int count, int first_level = 0) {
  ImageList list;
  for (int i = 0; i < count; ++i) list.push_back(png(width, height, first_level + i));
  return list;
}

ImageList join(ImageList a, const ImageList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

states::PatchState dust() {
  states::PatchState state;
  state.id = "dust";
  state.name = "Dust";
  return state;
}

PatchBundle bundle(const ImageList& list, std::uint64_t limit = 512) {
  return PatchBundle(dust(), list, 0, {0, 1}, limit);
}

// How often each file's bytes occur in a group.
std::map<std::vector<std::uint8_t>, int> occurrences(const PatchBundle& b, std::uint64_t key) {
  std::map<std::vector<std::uint8_t>, int> seen;
  // Every index below count(key) has to give an image, as the result is used without a null check.
  for (std::uint64_t i = 0; i < b.count(key); ++i) ++seen[b.get_image(key, i)->data];
  return seen;
}

TEST(PatchBundleTest, ShortGroupsAreToppedUpWithTheirEarliestFilesFirst) {
  const ImageList small = files(16, 16, 3), large = files(32, 32, 7, 100);
  // The larger group has 7 files, which is below 512 and so becomes the limit. The 3 small files
  // fill 7 slots as 3 + 2 + 2, the extra one going to the first file.
  const PatchBundle b = bundle(join(small, large));
  EXPECT_EQ(b.limit(), 7u);
  EXPECT_EQ(b.get_sizes(), (std::vector<std::uint64_t>{256, 1024}));
  EXPECT_EQ(b.count(256), 7u);
  EXPECT_EQ(b.count(1024), 7u);
  const auto seen = occurrences(b, 256);
  EXPECT_EQ(seen.at(small[0]), 3);
  EXPECT_EQ(seen.at(small[1]), 2);
  EXPECT_EQ(seen.at(small[2]), 2);
}

TEST(PatchBundleTest, AGroupKeepsAtMostTheLimit) {
  ImageList many;
  // The 600 files have only 256 different contents, yet 512 are kept, so identical files are not
  // merged.
  for (int i = 0; i < 600; ++i) many.push_back(png(8, 8, i % 256));
  const PatchBundle b = bundle(many);
  EXPECT_EQ(b.count(64), 512u);
  EXPECT_EQ(b.limit(), 512u);
}

TEST(PatchBundleTest, ImagesRecordWhatTheDecoderReports) {
  const PatchBundle b = bundle(files(4, 2, 1));
  const auto image = b.get_image(8, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 4u);
  EXPECT_EQ(image->height, 2u);
  // The PNG was encoded from three channels, but the record counts four, while data still holds
  // the encoded bytes unchanged.
  EXPECT_EQ(image->channels, 4u);
  EXPECT_EQ(image->type_hash, dust().id_hash());
  EXPECT_EQ(image->data, files(4, 2, 1)[0]);
}

TEST(PatchBundleTest, EqualAreasShareAGroup) {
  // 128 * 512 and 256 * 256 are both 65536, so the shape plays no part in the key.
  const PatchBundle b = bundle(join(files(128, 512, 1), files(256, 256, 1)));
  EXPECT_EQ(b.get_sizes(), std::vector<std::uint64_t>{65536});
  EXPECT_EQ(b.count(65536), 2u);
}

TEST(PatchBundleTest, CorruptFilesAreLeftOut) {
  ImageList list = files(16, 16, 2);
  // Begins like a PNG signature and then breaks off. It sits between two good files to show that
  // the one after it is still taken.
  list.insert(list.begin() + 1, std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3});
  const PatchBundle b = bundle(list);
  EXPECT_EQ(b.count(256), 2u);
  EXPECT_EQ(occurrences(b, 256).size(), 2u);
}

TEST(PatchBundleTest, EmptyListGivesNoSizes) {
  const PatchBundle b = bundle({});
  EXPECT_TRUE(b.get_sizes().empty());
  EXPECT_EQ(b.count(256), 0u);
  EXPECT_EQ(b.get_image(256, 0), nullptr);
  EXPECT_EQ(b.get_state().id, "dust");
}

TEST(PatchBundleTest, IndicesWrapAroundTheGroup) {
  const PatchBundle b = bundle(files(16, 16, 5));
  // The index is taken modulo the group size of 5: 5 gives 0 and 9 gives 4. The pointers are
  // compared, so it is the same image object.
  EXPECT_EQ(b.get_image(256, 5), b.get_image(256, 0));
  EXPECT_EQ(b.get_image(256, 9), b.get_image(256, 4));
  EXPECT_EQ(b.get_image(1024, 0), nullptr);
}

TEST(PatchBundleTest, TheShuffleFollowsTheSeedingSeam) {
  const ImageList list = files(16, 16, 20);
  // Builds a new bundle on each call, so the order depends on the random state at that moment.
  auto order = [&] {
    const PatchBundle b = bundle(list);
    std::vector<std::vector<std::uint8_t>> images;
    for (std::uint64_t i = 0; i < b.count(256); ++i) images.push_back(b.get_image(256, i)->data);
    return images;
  };
  random::seed_all(7);
  const auto first = order();
  random::seed_all(7);
  EXPECT_EQ(order(), first);
  random::seed_all(8);
  const auto other = order();
  EXPECT_NE(other, first);
  // Another seed may change the order but not which files are in the group.
  EXPECT_TRUE(std::is_permutation(other.begin(), other.end(), first.begin()));
  EXPECT_NE(first, list);  // shuffled, not in file order
}

}  // namespace
}  // namespace vantrell
