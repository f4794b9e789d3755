#pragma once

#include <array>
#include <vector>

#include "src/profile_files/writer/lut_image.h"

namespace vantrell::testchart {

// A float RGBA image, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::array<float, 4>> pixels;

  std::array<float, 4>& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const std::array<float, 4>& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The test chart in the default input space (Rec.709 primaries, gamma 2.2), the same for
// the same size: the 24-patch checker, grey and primary ramps, skin-like and saturated
// patches, deep shadows and near-white steps, specular points and a bright disc on a dark
// ground. Alpha is 1.
Image make_chart(int width, int height);

// The demo film's cubes, under-, normal- and over-exposed, one stop apart: a soft S-curve
// with warm highlights and cooler shadows.
std::array<profile_writer::LutCube, 3> make_demo_film_cubes();

}  // namespace vantrell::testchart
