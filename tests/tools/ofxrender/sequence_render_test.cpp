#include "tools/ofxrender/sequence_render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <sstream>

#include "tests/support/temp_folder.h"
#include "tools/ofxrender/render_job.h"

namespace vantrell::ofxrender {
namespace {

std::string file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Sequences through the copy plug-in: frames of different sizes and contents, so a frame
// written with another's pixels, size or path shows.
class SequencePipelineConcurrencyTest : public ::testing::Test {
 protected:
  static constexpr int kFrames = 7;

  void SetUp() override {
    for (int f = 1; f <= kFrames; ++f) {
      cv::Mat image(17 + f, 30 + 3 * f, CV_16UC4);
      cv::randu(image, 0, 65535);
      ASSERT_TRUE(cv::imwrite(folder_ / ("in." + std::to_string(f) + ".png"), image));
    }
  }

  // Renders the input pattern over the times into the output pattern; the exit code.
  int render(const std::string& input, const std::string& output, std::vector<double> times) {
    RenderOptions options;
    options.bundle = VANTRELL_TEST_BUNDLE;
    options.input = folder_ / input;
    options.output = folder_ / output;
    options.times = std::move(times);
    std::ostringstream out;
    err_.str("");
    return run(options, out, err_);
  }

  vantrell::testing::TempFolder folder_;
  std::ostringstream err_;
};

TEST_F(SequencePipelineConcurrencyTest, SequenceEqualsFramesRenderedOneAtATime) {
  for (const std::string extension : {".tif", ".png"}) {
    std::vector<double> times;
    for (int f = 1; f <= kFrames; ++f) times.push_back(f);
    ASSERT_EQ(render("in.#.png", "seq.#" + extension, times), 0) << err_.str();
    for (int f = 1; f <= kFrames; ++f) {
      const std::string alone = "alone." + std::to_string(f) + extension;
      ASSERT_EQ(render("in.#.png", alone, {double(f)}), 0) << err_.str();
      const std::string expected = file_bytes(folder_ / alone);
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(file_bytes(folder_ / ("seq." + std::to_string(f) + extension)), expected) << f << extension;
    }
  }
}

// Every frame writes the same file: the last frame's image is what stays.
TEST_F(SequencePipelineConcurrencyTest, FramesWritingOneFileLeaveTheLast) {
  ASSERT_EQ(render("in.#.png", "one.tif", {1, 2, 3, 4, 5}), 0) << err_.str();
  ASSERT_EQ(render("in.#.png", "five.tif", {5}), 0) << err_.str();
  EXPECT_EQ(file_bytes(folder_ / "one.tif"), file_bytes(folder_ / "five.tif"));
}

// A frame that cannot be read ends the run with its message once the frames before it are
// written; no later frame is written.
TEST_F(SequencePipelineConcurrencyTest, UnreadableFrameStopsTheRun) {
  std::filesystem::remove(folder_ / "in.3.png");
  EXPECT_EQ(render("in.#.png", "out.#.tif", {1, 2, 3, 4, 5}), 1);
  const std::string missing = folder_ / "in.3.png";
  EXPECT_EQ(err_.str(),
            "vantrell-ofxrender: cannot read image " + missing + " cannot be read: No such file or directory\n");
  for (int f = 1; f <= 5; ++f) {
    EXPECT_EQ(std::filesystem::exists(folder_ / ("out." + std::to_string(f) + ".tif")), f < 3) << f;
  }
}

}  // namespace
}  // namespace vantrell::ofxrender
