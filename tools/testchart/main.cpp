// vantrell-testchart: writes the test chart and the demo film's LUT images.
//
//   vantrell-testchart OUT.png [--size WIDTHxHEIGHT] [--luts FOLDER]
//
// The chart is a 16-bit RGBA PNG (default 1920x1080). With --luts, FOLDER receives
// under.png, normal.png and over.png.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "tools/testchart/chart.h"

namespace {

using namespace vantrell;

// Converts the chart's float RGBA pixels to 16-bit BGRA, the channel order imwrite expects, and
// throws if the file cannot be written, which main() turns into exit status 1.
void write_chart(const testchart::Image& image, const std::string& path) {
  cv::Mat bgra(image.height, image.width, CV_16UC4);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const auto& p = image.at(x, y);
      auto& out = bgra.at<cv::Vec4w>(y, x);
      const int order[] = {2, 1, 0, 3};
      // Full scale maps 1.0 to 65535; lround rounds halves away from zero, so 0.5 gives 32767.5
      // and is stored as 32768.
      for (int c = 0; c < 4; ++c) out[c] = static_cast<unsigned short>(std::lround(p[order[c]] * 65535.0f));
    }
  }
  if (!cv::imwrite(path, bgra)) throw std::runtime_error("cannot write " + path);
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Stream errors are sticky, so this one test covers a failed open, write or flush; without the
  // flush, an error on buffered bytes would surface only in the destructor, which reports nothing.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

int usage() {
  std::fputs("usage: vantrell-testchart OUT.png [--size WIDTHxHEIGHT] [--luts FOLDER]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, luts;
  int width = 1920, height = 1080;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Checked before either option reads argv[++i], which would otherwise step past the last
    // argument.
    if ((arg == "--size" || arg == "--luts") && i + 1 >= argc) return usage();
    if (arg == "--size") {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 64 || height < 36) return usage();
    } else if (arg == "--luts") {
      luts = argv[++i];
    } else if (out.empty() && arg.rfind("--", 0) != 0) {
      // The first argument without a leading "--" is the output path; a second one, or an unknown
      // option, falls through to usage().
      out = arg;
    } else {
      return usage();
    }
  }
  if (out.empty()) return usage();
  try {
    write_chart(testchart::make_chart(width, height), out);
    if (!luts.empty()) {
      // Same order as the cubes: under, normal, over.
      const char* names[] = {"under.png", "normal.png", "over.png"};
      const auto cubes = testchart::make_demo_film_cubes();
      for (int k = 0; k < 3; ++k) write_bytes(luts + "/" + names[k], profile_writer::encode_lut_image(cubes[k]));
    }
  } catch (const std::exception& error) {
    std::cerr << "vantrell-testchart: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
