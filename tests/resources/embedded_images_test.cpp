// The embedded images as the built library holds them: list counts, PNG layout, decoded
// sizes and the geometry the gate fit depends on.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "gpu/texture_input.h"
#include "resources/gate_catalogue.h"
#include "resources/patch_repository.h"

namespace vantrell {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The chunk types of a PNG file in order; empty when the file is not a PNG.
std::vector<std::string> chunks(const Bytes& png) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0) return {};
  std::vector<std::string> types;
  std::size_t at = 8;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so the smallest
  // takes 12 bytes. A chunk with 13 data bytes moves `at` from 8 to 33. The checksum is skipped,
  // not verified.
  while (at + 12 <= png.size()) {
    // PNG lengths are big-endian. Widening to size_t before the shift keeps a top byte of 128 or
    // more out of the sign bit of an int.
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    types.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
    at += 12 + length;
  }
  // Landing exactly on the end means whole chunks. A short tail, or a length reaching past the
  // end, leaves `at` elsewhere and adds a marker that none of the expected lists contains.
  if (at != png.size()) types.push_back("<trailing bytes>");
  return types;
}

// IHDR bit depth and colour type.
std::pair<int, int> depth_and_colour(const Bytes& png) { return {png[24], png[25]}; }

// Every image list of the catalogue: four shapes and two perforation sets per gate.
std::vector<const ImageList*> gate_lists() {
  // A list shared by several gates is added once per use, so the result has 7 x 6 = 42 entries but
  // fewer distinct pointers.
  std::vector<const ImageList*> lists;
  for (const OverscanBundleDefinition& gate : gate_catalogue()) {
    for (const PatchImageSet& shape : gate.shapes) lists.push_back(shape.images);
    for (const PatchImageSet& perforation : gate.perforations) lists.push_back(perforation.images);
  }
  return lists;
}

// IMREAD_UNCHANGED keeps the alpha channel and the stored bit depth. OpenCV orders the channels
// blue, green, red, alpha, hence index 3 for alpha below. Undecodable data gives an empty Mat.
cv::Mat decode(const Bytes& png) { return cv::imdecode(png, cv::IMREAD_UNCHANGED); }

// Shared lists are counted at each use. A gate contributes three shapes of 10 images, one shape of
// 1 and two perforation sets of 10, which is 51, and 7 x 51 = 357.
TEST(EmbeddedImagesTest, CountsOfTheBuiltLibrary) {
  const auto lists = gate_lists();
  std::size_t images = 0;
  for (const ImageList* list : lists) {
    ASSERT_NE(list, nullptr);
    images += list->size();
  }
  EXPECT_EQ(lists.size(), 42u);
  EXPECT_EQ(images, 357u);
  EXPECT_EQ(dust_patch_images.size(), 800u);
  EXPECT_EQ(hairs_patch_images.size(), 600u);
  EXPECT_EQ(scratches_patch_images.size(), 200u);
}

// Comparing pointers, not contents, shows that one list object serves several gates. The two
// inequalities at the end rule out that all entries simply point at the same list.
TEST(EmbeddedImagesTest, ListsMarkedIdenticalAreShared) {
  const auto& gates = gate_catalogue();
  for (std::size_t s = 0; s < 4; ++s) EXPECT_EQ(gates[1].shapes[s].images, gates[4].shapes[s].images);
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_EQ(gates[1].perforations[p].images, gates[2].perforations[p].images);
    EXPECT_EQ(gates[1].perforations[p].images, gates[3].perforations[p].images);
  }
  EXPECT_NE(gates[0].shapes[0].images, gates[1].shapes[0].images);
  EXPECT_NE(gates[1].perforations[0].images, gates[1].perforations[1].images);
}

// Decodes every distinct gate and perforation image (on several threads: they are large)
// and checks format and size against the catalogue.
TEST(EmbeddedImagesTest, GateImagesDecodeToTheCatalogueSizes) {
  struct Expected {
    const Bytes* png;
    int width;
    int height;
  };
  const int strip_width[] = {1077, 663, 663, 663, 791, 790, 790};
  std::vector<Expected> expected;
  std::set<const Bytes*> seen;
  const auto& gates = gate_catalogue();
  for (std::size_t g = 0; g < gates.size(); ++g) {
    const int width = static_cast<int>(gates[g].frame_size.x());
    const int height = static_cast<int>(gates[g].frame_size.y());
    // Deduplicates by image address. A shared image is therefore checked once, against the size of
    // the first gate that refers to it.
    auto add = [&](const ImageList* list, int w) {
      for (const Bytes& png : *list)
        if (seen.insert(&png).second) expected.push_back({&png, w, height});
    };
    for (const PatchImageSet& shape : gates[g].shapes) add(shape.images, width);
    for (const PatchImageSet& set : gates[g].perforations) add(set.images, strip_width[g]);
  }
  // One slot per image, allocated before the threads start. A thread writes only to slots whose
  // index it drew from `next`, so the vector needs no lock.
  std::vector<std::string> failures(expected.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // next++ claims an index atomically, which shares out the images as threads become free
      // instead of by a fixed split. A thread stops at its first index past the end.
      for (std::size_t i; (i = next++) < expected.size();) {
        const Expected& e = expected[i];
        // The chunk check comes first because depth_and_colour reads bytes 24 and 25 unchecked: 8
        // signature bytes, 8 of chunk header, 4 of width and 4 of height precede them in a file
        // that opens with IHDR. Depth 8 with colour type 6 is RGBA.
        if (chunks(*e.png) != std::vector<std::string>{"IHDR", "pHYs", "iTXt", "IDAT", "IEND"})
          failures[i] = "chunks";
        else if (depth_and_colour(*e.png) != std::pair{8, 6})
          failures[i] = "not 8-bit RGBA";
        else if (const cv::Mat m = decode(*e.png); m.cols != e.width || m.rows != e.height || m.channels() != 4)
          failures[i] = "decoded " + std::to_string(m.cols) + "x" + std::to_string(m.rows);
      }
    });
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(failures[i], "") << "image " << i << " expected " << expected[i].width << "x" << expected[i].height;
}

// Inclusive ranges where `inside` holds along a line of alpha values.
std::vector<std::pair<int, int>> runs(const std::vector<int>& alpha, bool opaque) {
  // Alpha of 128 or more counts as opaque. For {0, 200, 255, 10}, opaque = true gives {1, 2} and
  // opaque = false gives {0, 0} and {3, 3}.
  std::vector<std::pair<int, int>> result;
  for (int i = 0; i < static_cast<int>(alpha.size()); ++i) {
    if ((alpha[i] >= 128) != opaque) continue;
    if (!result.empty() && result.back().second == i - 1) result.back().second = i;
    else result.emplace_back(i, i);
  }
  return result;
}

std::vector<int> alpha_row(const cv::Mat& m, int y) {
  std::vector<int> a;
  for (int x = 0; x < m.cols; ++x) a.push_back(m.at<cv::Vec4b>(y, x)[3]);
  return a;
}

std::vector<int> alpha_column(const cv::Mat& m, int x) {
  std::vector<int> a;
  for (int y = 0; y < m.rows; ++y) a.push_back(m.at<cv::Vec4b>(y, x)[3]);
  return a;
}

struct OpeningCase {
  std::size_t gate;
  int left, right, top, bottom;
};

class GateOpeningTest : public testing::TestWithParam<OpeningCase> {};

TEST_P(GateOpeningTest, FirstNormalMaskOpensAtTheListedRange) {
  const OpeningCase& c = GetParam();
  const cv::Mat mask = decode(gate_catalogue()[c.gate].shapes[0].images->front());
  // Gate 0 gives cx = (773 + 3635) / 2 = 2204 and cy = (54 + 2198) / 2 = 1126. Expecting exactly
  // one run on both lines also rules out transparent pixels outside the opening there.
  const int cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
  EXPECT_EQ(runs(alpha_row(mask, cy), false), (std::vector<std::pair<int, int>>{{c.left, c.right}}));
  EXPECT_EQ(runs(alpha_column(mask, cx), false), (std::vector<std::pair<int, int>>{{c.top, c.bottom}}));
  // Opaque black at the frame's corner; the colour inside the opening is white.
  EXPECT_EQ(mask.at<cv::Vec4b>(0, 0), cv::Vec4b(0, 0, 0, 255));
  EXPECT_EQ(mask.at<cv::Vec4b>(cy, cx), cv::Vec4b(255, 255, 255, 0));
}

INSTANTIATE_TEST_SUITE_P(Gates, GateOpeningTest,
                         testing::Values(OpeningCase{0, 773, 3635, 54, 2198},
                                         OpeningCase{1, 620, 3483, 53, 2198},
                                         OpeningCase{2, 581, 4255, 53, 2198},
                                         OpeningCase{3, 377, 3727, 204, 2048},
                                         OpeningCase{4, 620, 3483, 53, 2198},
                                         OpeningCase{5, 620, 3483, 38, 1613},
                                         OpeningCase{6, 592, 7793, 57, 2749}));

TEST(GateMaskTest, LaterMasksMoveTheOpeningByAFewPixels) {
  const ImageList& list = *gate_catalogue()[0].shapes[0].images;
  // Mask 0 has its exact range checked above, so the loop starts at 1. Row 1126 is the centre row
  // of that opening.
  for (std::size_t i = 1; i < list.size(); ++i) {
    const auto open = runs(alpha_row(decode(list[i]), 1126), false);
    ASSERT_EQ(open.size(), 1u) << i;
    EXPECT_NEAR(open[0].first, 773, 6) << i;
    EXPECT_NEAR(open[0].second, 3635, 6) << i;
  }
}

TEST(GateMaskTest, EmptyShapeIsOneTransparentWhiteImage) {
  for (const OverscanBundleDefinition& gate : gate_catalogue()) {
    const ImageList& list = *gate.shapes[3].images;
    ASSERT_EQ(list.size(), 1u);
    const cv::Mat m = decode(list[0]);
    double lo = 0, hi = 0;
    cv::Mat planes[4];
    cv::split(m, planes);
    // A maximum of zero over the alpha plane proves that no pixel is even partly opaque. The
    // minimum of 255 taken from plane 0 below proves in the same way that blue is at full value
    // throughout.
    cv::minMaxLoc(planes[3], &lo, &hi);
    EXPECT_EQ(hi, 0.0) << gate.id;
    cv::minMaxLoc(planes[0], &lo, &hi);
    EXPECT_EQ(lo, 255.0) << gate.id;
  }
}

// Gate 1 shows how the inclusive ranges count: rows 0 to 197 and 2075 to 2253 of a 2254-row strip
// are 198 + 179 = 377 opaque rows.
struct StripCase {
  std::size_t gate;
  std::size_t holes;  // opaque runs along the centre column
  std::vector<std::pair<int, int>> rows;  // their rows, where the Parts give them
};

class PerforationStripTest : public testing::TestWithParam<StripCase> {};

TEST_P(PerforationStripTest, HolesAreOpaqueBlackOrWhiteOverATransparentStrip) {
  const StripCase& c = GetParam();
  const auto& gate = gate_catalogue()[c.gate];
  const cv::Mat negative = decode(gate.perforations[0].images->front());
  const cv::Mat positive = decode(gate.perforations[1].images->front());
  const auto holes = runs(alpha_column(negative, negative.cols / 2), true);
  EXPECT_EQ(holes.size(), c.holes);
  if (!c.rows.empty()) {
    EXPECT_EQ(holes, c.rows);
  }
  EXPECT_EQ(runs(alpha_column(positive, positive.cols / 2), true), holes);
  // A run begins at alpha 128, while the colours below need full alpha, so the sample is taken
  // four rows inside the first hole.
  const int y = holes.front().first + 4;
  EXPECT_EQ(negative.at<cv::Vec4b>(y, negative.cols / 2), cv::Vec4b(0, 0, 0, 255));
  EXPECT_EQ(positive.at<cv::Vec4b>(y, positive.cols / 2), cv::Vec4b(255, 255, 255, 255));
  EXPECT_EQ(negative.at<cv::Vec4b>(y, 0)[3], 0);
}

// The 16mm hole splits across the ends of the strip, so it shows as two runs.
INSTANTIATE_TEST_SUITE_P(Gates, PerforationStripTest,
                         testing::Values(StripCase{0, 1, {{780, 1512}}},
                                         StripCase{1, 2, {{0, 197}, {2075, 2253}}},
                                         StripCase{4, 4, {}}, StripCase{5, 3, {}},
                                         StripCase{6, 5, {}}));

// Indices sit on both sides of points where the block size changes, such as 199 and 200 in the
// dust list: 128 x 128, then 16 x 16.
struct DamageBlockCase {
  const ImageList* list;
  std::size_t index;
  int width, height;
};

class DamageImageTest : public testing::TestWithParam<DamageBlockCase> {};

TEST_P(DamageImageTest, BlockSizesAsTheImageLoaderReportsThem) {
  const DamageBlockCase& c = GetParam();
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0, channels = 0;
  ASSERT_FALSE(impl::TextureInput::load((*c.list)[c.index], kPixelFloatFull, pixels, width, height, channels));
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, DamageImageTest,
    testing::Values(DamageBlockCase{&dust_patch_images, 0, 128, 128},
                    DamageBlockCase{&dust_patch_images, 199, 128, 128},
                    DamageBlockCase{&dust_patch_images, 200, 16, 16},
                    DamageBlockCase{&dust_patch_images, 400, 32, 32},
                    DamageBlockCase{&dust_patch_images, 799, 64, 64},
                    DamageBlockCase{&hairs_patch_images, 199, 128, 128},
                    DamageBlockCase{&hairs_patch_images, 200, 256, 256},
                    DamageBlockCase{&hairs_patch_images, 599, 64, 64},
                    DamageBlockCase{&scratches_patch_images, 49, 256, 1024},
                    DamageBlockCase{&scratches_patch_images, 50, 64, 128},
                    DamageBlockCase{&scratches_patch_images, 100, 128, 256},
                    DamageBlockCase{&scratches_patch_images, 199, 128, 512}));

TEST(DamageImageTest, EveryFileIsAnRgbMaskWithADarkMargin) {
  for (const ImageList* list : {&dust_patch_images, &hairs_patch_images, &scratches_patch_images}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Bytes& png = (*list)[i];
      ASSERT_EQ(chunks(png), (std::vector<std::string>{"IHDR", "tEXt", "IDAT", "IEND"})) << i;
      ASSERT_EQ(depth_and_colour(png), (std::pair{8, 2})) << i;
      const cv::Mat m = decode(png);
      cv::Mat grey;
      // Colour type 2 is RGB without alpha. Green is channel 1 in both RGB and BGR order, so the
      // choice does not depend on how the decoder arranges the pixels.
      cv::extractChannel(m, grey, 1);
      double lo = 0, hi = 0;
      cv::minMaxLoc(grey, &lo, &hi);
      EXPECT_EQ(lo, 0.0) << i;
      EXPECT_GT(hi, 150.0) << i;
      double border = 0;
      // One-pixel strips along the top, bottom, left and right edges. grey(r) views the pixels
      // without copying them, and `border` keeps the brightest value of the four.
      for (const cv::Rect r : {cv::Rect(0, 0, m.cols, 1), cv::Rect(0, m.rows - 1, m.cols, 1),
                               cv::Rect(0, 0, 1, m.rows), cv::Rect(m.cols - 1, 0, 1, m.rows)}) {
        cv::minMaxLoc(grey(r), &lo, &hi);
        border = std::max(border, hi);
      }
      EXPECT_LE(border, 58.0) << i;
    }
  }
}

}  // namespace
}  // namespace vantrell
