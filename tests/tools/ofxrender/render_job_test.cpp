/*
 * Tests the render tool from its parts up to whole runs: frame numbers in paths, refusal of a FIFO
 * input, command-line parsing, and run() taking files through the copy plug-in to written output.
 * The run tests judge exit code, error stream and written files. Since the plug-in copies its
 * input, the output pixels can be compared directly with those that went in.
 */
#include "tools/ofxrender/render_job.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <sstream>

#include "tests/support/fifo.h"
#include "tests/support/temp_folder.h"
#include "tools/ofxrender/image_io.h"

namespace vantrell::ofxrender {
namespace {

TEST(FramePathTest, HashRunsBecomePaddedFrames) {
  struct Case {
    const char* pattern;
    long frame;
    const char* expected;
  };
  // The length of a # run is a minimum width: #### turns 7 into 0007, while one # leaves 123
  // whole. The sign counts towards the width, so -3 fills ## as -03.
  for (const Case& c : {Case{"in.####.png", 7, "in.0007.png"}, Case{"in.#.png", 123, "in.123.png"},
                        Case{"plain.png", 5, "plain.png"}, Case{"a#b##", -3, "a-3b-03"}}) {
    EXPECT_EQ(frame_path(c.pattern, c.frame), c.expected) << c.pattern;
  }
}

TEST(ReadImageTest, AFifoInputIsRefusedWithoutWaiting) {
  vantrell::testing::TempFolder folder;
  const vantrell::testing::Fifo fifo(folder / "in.png");
  // Opening a FIFO for reading normally blocks until a writer appears. The outer result is empty
  // if the read did not return in time; the inner one must then hold an error.
  const auto image = fifo.read_in_time([&] { return read_image(fifo.path()); });
  ASSERT_TRUE(image) << "the read waited on the FIFO";
  ASSERT_FALSE(image->has_value());
  EXPECT_EQ(image->error(), "cannot read image " + fifo.path() + " is not used: it is not a regular file");
}

TEST(ParseOptionsTest, RejectsIncompleteCommandLines) {
  // The lists hold, in turn, no arguments, a bundle alone, an input without an output, a setting
  // without a name, a reversed range, an unknown context and an unknown option.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"b.ofx.bundle"}, {"b", "--input", "in.png"}, {"b", "--set", "=1", "--describe"},
        {"b", "--frames", "5-2", "--describe"}, {"b", "--context", "paint", "--describe"}, {"b", "--bogus"}}) {
    EXPECT_FALSE(parse_options(args)) << (args.empty() ? "" : args.back());
  }
  auto options = parse_options({"b", "--input", "i#.png", "--output", "o#.png", "--frames", "3-5", "--set", "gain=2"});
  ASSERT_TRUE(options);
  // The range includes both ends, so 3-5 gives three times.
  EXPECT_EQ(options->times, (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(options->settings.front(), (std::pair<std::string, std::string>{"gain", "2"}));
}

// A 16-bit PNG sequence rendered through the copy plug-in comes back unchanged, in both
// image modes, with a parameter set by name.
class RenderRunTest : public ::testing::TestWithParam<bool> {
 protected:
  // Must be declared before folder, since members are initialised in order of declaration and
  // folder takes its path.
  vantrell::testing::TempFolder temp_;
  std::string folder = temp_.path();
};

TEST_P(RenderRunTest, SequenceRoundTrips) {
  std::vector<cv::Mat> frames;
  for (int f = 1; f <= 2; ++f) {
    // A new matrix is needed for each frame: push_back copies the header and shares the pixels, so
    // reusing one would leave both entries showing the last frame.
    cv::Mat image(3, 4, CV_16UC4);
    cv::randu(image, 0, 65535);
    frames.push_back(image);
    ASSERT_TRUE(cv::imwrite(folder + "/in." + std::to_string(f) + ".png", image));
  }
  RenderOptions options;
  options.bundle = VANTRELL_TEST_BUNDLE;
  options.input = folder + "/in.#.png";
  // Frame 1 is read from in.1.png and written to out.01.png, because the output pattern pads to
  // two digits.
  options.output = folder + "/out.##.png";
  options.times = {1, 2};
  // Settings arrive as text: a number, an on/off word and a comma-separated pair. None of them may
  // alter the copied pixels.
  options.settings = {{"gain", "2.5"}, {"flag", "off"}, {"center", "0.1,0.2"}};
  options.opencl = GetParam();
  std::ostringstream out, err;
  ASSERT_EQ(run(options, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  for (int f = 1; f <= 2; ++f) {
    cv::Mat written = cv::imread(folder + "/out.0" + std::to_string(f) + ".png", cv::IMREAD_UNCHANGED);
    ASSERT_EQ(written.type(), CV_16UC4);
    EXPECT_EQ(cv::norm(written, frames[f - 1], cv::NORM_INF), 0.0) << f;
  }
}

// TEST_F runs this once, outside the parameter instantiation, so GetParam() must not be called
// here.
TEST_F(RenderRunTest, EightBitInputToFloatTiff) {
  cv::Mat image(2, 3, CV_8UC3, cv::Scalar(0, 51, 255));
  ASSERT_TRUE(cv::imwrite(folder + "/in.png", image));
  RenderOptions options;
  options.bundle = VANTRELL_TEST_BUNDLE;
  options.input = folder + "/in.png";
  options.output = folder + "/out.tif";
  options.times = {0};
  std::ostringstream out, err;
  ASSERT_EQ(run(options, out, err), 0) << err.str();
  cv::Mat written = cv::imread(folder + "/out.tif", cv::IMREAD_UNCHANGED);
  ASSERT_EQ(written.type(), CV_32FC4);
  // OpenCV keeps the same BGR order when writing and reading, so 0, 51, 255 come back as 0, 51/255
  // = 0.2 and 1. The input has no alpha, which becomes 1.
  const cv::Vec4f pixel = written.at<cv::Vec4f>(1, 2);
  EXPECT_FLOAT_EQ(pixel[0], 0.0f);
  EXPECT_FLOAT_EQ(pixel[1], 0.2f);
  EXPECT_FLOAT_EQ(pixel[2], 1.0f);
  EXPECT_FLOAT_EQ(pixel[3], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderRunTest, ::testing::Values(false, true));

TEST(RenderRunErrorsTest, UnknownParameterAndBadValueFail) {
  RenderOptions options;
  options.bundle = VANTRELL_TEST_BUNDLE;
  options.input = "/nonexistent.png";
  options.output = "/nonexistent-out.png";
  options.times = {0};
  // The settings are an unknown name, a single number for a parameter that takes a pair, and a
  // letter for one that takes a number.
  for (const auto& setting : {std::pair<std::string, std::string>{"nothing", "1"}, {"center", "1"}, {"gain", "x"}}) {
    options.settings = {setting};
    std::ostringstream out, err;
    EXPECT_EQ(run(options, out, err), 1) << setting.first;
    EXPECT_NE(err.str(), "");
  }
}

// The copy plug-in answers the "report" button with an error message: the run fails
// although the frame was rendered and written.
TEST_F(RenderRunTest, ErrorMessageFailsTheRun) {
  ASSERT_TRUE(cv::imwrite(folder + "/in.png", cv::Mat(2, 3, CV_16UC4, cv::Scalar(1, 2, 3, 4))));
  RenderOptions options;
  options.bundle = VANTRELL_TEST_BUNDLE;
  options.input = folder + "/in.png";
  options.output = folder + "/out.png";
  options.times = {0};
  options.settings = {{"report", ""}};
  std::ostringstream out, err;
  EXPECT_EQ(run(options, out, err), 1);
  EXPECT_NE(err.str().find("reported error"), std::string::npos) << err.str();
  EXPECT_TRUE(std::filesystem::exists(folder + "/out.png"));
}

}  // namespace
}  // namespace vantrell::ofxrender
