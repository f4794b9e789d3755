/*
 * Paints a synthetic test picture and builds three small film-like LUT cubes. The picture starts
 * as a dark ground, and blocks are laid over it at fixed fractions of the frame, so the layout
 * follows the requested size. Colours are given as linear light or L*a*b*, pass through one gamma
 * encoding and are stored as opaque float RGBA. The cubes start as identities, and each gets an
 * exposure gain, a soft contrast curve and a slight colour shift.
 */
#include "tools/testchart/chart.h"

#include <algorithm>
#include <cmath>

#include "framework/shaders/shared/color_math.h"
#include "resources/color_charts.h"

namespace vantrell::testchart {
namespace {

using Rgb = std::array<float, 3>;

// Stored in the pixels directly, without encode(), so it is a level on the encoded scale.
constexpr float kGround = 0.02f;
constexpr float kGamma = 2.2f;

// Clamped before the power, since a negative base would give NaN; linear 0.5 becomes about 0.73.
float encode(float linear) { return std::pow(std::clamp(linear, 0.0f, 1.0f), 1.0f / kGamma); }

Rgb encode(const Rgb& linear) { return {encode(linear[0]), encode(linear[1]), encode(linear[2])}; }

Rgb from_lab(const math::float3& lab) {
  const vntr_float4 rgb = vntr_lab_to_rgb(vntr_make_float4(lab[0], lab[1], lab[2], 1.0f));
  return encode(Rgb{rgb.x, rgb.y, rgb.z});
}

// A rectangle in fractions of the frame.
struct Box {
  float x0, y0, x1, y1;
};

// Draws into an image it only refers to, so the image must outlive it. Later calls paint over
// earlier ones.
class Painter {
 public:
  explicit Painter(Image& image) : image_(image) {}

  template <class Colour>
  void fill(const Box& box, Colour colour) {
    // The right and bottom edges are exclusive and rounded like the left and top, so boxes sharing
    // an edge meet without gap or overlap. At least one pixel is kept for boxes thinner than that.
    // Only the far sides are clipped, so fractions must not be negative.
    const int x0 = px(box.x0, image_.width), x1 = std::max(px(box.x1, image_.width), x0 + 1);
    const int y0 = px(box.y0, image_.height), y1 = std::max(px(box.y1, image_.height), y0 + 1);
    for (int y = y0; y < std::min(y1, image_.height); ++y) {
      for (int x = x0; x < std::min(x1, image_.width); ++x) {
        // Runs from exactly 0 in the first column to exactly 1 in the last: five columns give 0,
        // 0.25, 0.5, 0.75, 1. A single column takes 0, which avoids dividing by zero.
        const float u = x1 - x0 > 1 ? float(x - x0) / float(x1 - x0 - 1) : 0.0f;
        const Rgb c = colour(u);
        image_.at(x, y) = {c[0], c[1], c[2], 1.0f};
      }
    }
  }

  void solid(const Box& box, const Rgb& colour) {
    fill(box, [&](float) { return colour; });
  }

  // Patches side by side across the box, with a gap of `gap` of each patch's width.
  void row(const Box& box, const std::vector<Rgb>& colours, float gap = 0.1f) {
    // The spacing includes the gap, half of it on either side: six patches over 0.45 are spaced
    // 0.075 apart and, with a gap of 0.1, are 0.0675 wide.
    const float width = (box.x1 - box.x0) / float(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const float x = box.x0 + width * float(i);
      solid({x + width * gap * 0.5f, box.y0, x + width * (1.0f - gap * 0.5f), box.y1}, colours[i]);
    }
  }

  void disc(float cx, float cy, float radius_of_height, const Rgb& colour) {
    // Measured by the height for both axes, so the disc stays round at any aspect ratio.
    const float r = radius_of_height * float(image_.height);
    const float x = cx * float(image_.width), y = cy * float(image_.height);
    for (int j = std::max(0, int(y - r)); j <= std::min(image_.height - 1, int(y + r)); ++j) {
      for (int i = std::max(0, int(x - r)); i <= std::min(image_.width - 1, int(x + r)); ++i) {
        // The distance is taken from the pixel's centre, hence the half.
        const float dx = float(i) + 0.5f - x, dy = float(j) + 0.5f - y;
        if (dx * dx + dy * dy <= r * r) image_.at(i, j) = {colour[0], colour[1], colour[2], 1.0f};
      }
    }
  }

 private:
  static int px(float fraction, int size) { return static_cast<int>(std::lround(fraction * float(size))); }
  Image& image_;
};

Rgb grey(float linear) { return encode(Rgb{linear, linear, linear}); }

}  // namespace

Image make_chart(int width, int height) {
  Image image{width, height, {}};
  image.pixels.assign(static_cast<std::size_t>(width) * height, {kGround, kGround, kGround, 1.0f});
  Painter paint(image);

  // The checker: 4 rows of 6 in the top-left.
  const Chart& checker = color_checker_cc24;
  // Rows start at 0.05, 0.15, 0.25 and 0.35; the last ends at 0.435, clear of the grey steps at
  // 0.5.
  for (std::size_t r = 0; r < checker.size(); ++r) {
    std::vector<Rgb> patches;
    for (const auto& lab : checker[r]) patches.push_back(from_lab(lab));
    const float y = 0.05f + 0.1f * float(r);
    paint.row({0.03f, y, 0.48f, y + 0.085f}, patches);
  }

  // Ramps: grey in 21 steps, then smooth primary and secondary ramps.
  std::vector<Rgb> steps;
  for (int i = 0; i <= 20; ++i) steps.push_back(encode(Rgb{float(i) / 20.0f, float(i) / 20.0f, float(i) / 20.0f}));
  paint.row({0.03f, 0.5f, 0.97f, 0.56f}, steps, 0.0f);
  const Rgb primaries[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
  for (int i = 0; i < 6; ++i) {
    const float y = 0.6f + 0.06f * float(i);
    const Rgb p = primaries[i];
    // The scale is applied to linear light and encoded afterwards, so the ramp is even in light,
    // not in stored values.
    paint.fill({0.03f, y, 0.97f, y + 0.05f}, [&](float u) { return encode(Rgb{p[0] * u, p[1] * u, p[2] * u}); });
  }

  // Skin-like tones (L*a*b*), then saturated patches.
  const math::float3 skin[] = {{35, 14, 17}, {48, 16, 20}, {58, 15, 19}, {66, 13, 17}, {74, 10, 15}, {82, 7, 12}};
  std::vector<Rgb> skins;
  for (const auto& lab : skin) skins.push_back(from_lab(lab));
  paint.row({0.52f, 0.05f, 0.97f, 0.13f}, skins);
  paint.row({0.52f, 0.15f, 0.97f, 0.23f},
            {encode(Rgb{0.9f, 0.02f, 0.02f}), encode(Rgb{0.02f, 0.6f, 0.02f}), encode(Rgb{0.02f, 0.05f, 0.9f}),
             encode(Rgb{0.95f, 0.45f, 0.0f}), encode(Rgb{0.55f, 0.0f, 0.8f}), encode(Rgb{0.0f, 0.7f, 0.75f})});

  // Deep shadows and near-white steps.
  std::vector<Rgb> shadows, highlights;
  // Each step doubles the light, from 0.0005 to 0.064; the highlights below rise evenly from 0.72
  // to 1.
  for (int i = 0; i < 8; ++i) shadows.push_back(grey(0.0005f * std::pow(2.0f, float(i))));
  for (int i = 0; i < 8; ++i) highlights.push_back(grey(0.72f + 0.04f * float(i)));
  paint.row({0.52f, 0.25f, 0.97f, 0.31f}, shadows);
  paint.row({0.52f, 0.33f, 0.97f, 0.39f}, highlights);

  // Speculars and the bright disc on the ground between the blocks.
  for (int i = 0; i < 6; ++i) paint.disc(0.56f + 0.05f * float(i), 0.445f, 0.004f, {1, 1, 1});
  // Spans 0.41 to 0.48 in height, between the highlight row ending at 0.39 and the grey steps at
  // 0.5.
  paint.disc(0.9f, 0.445f, 0.035f, {1, 1, 1});
  return image;
}

// One cube for each exposure of -1, 0 and +1 stops, in that order, which means gains of 0.5, 1 and
// 2.
std::array<profile_writer::LutCube, 3> make_demo_film_cubes() {
  std::array<profile_writer::LutCube, 3> cubes;
  const float stops[] = {-1.0f, 0.0f, 1.0f};
  for (int k = 0; k < 3; ++k) {
    profile_writer::LutCube cube = profile_writer::identity_cube(5);
    const float gain = std::exp2(stops[k]);
    for (auto& entry : cube.entries) {
      // Taken before the channels are overwritten, so the colour shift depends on the input
      // brightness and not on the gain.
      const float luma = 0.2126f * entry[0] + 0.7152f * entry[1] + 0.0722f * entry[2];
      for (int c = 0; c < 3; ++c) {
        // The curve below needs 0..1. With a gain of 2, inputs from 0.5 up all become 1. For x =
        // 0.25 the smoothstep is 0.156, so the mix gives 0.2125; 0, 0.5 and 1 stay put.
        const float x = std::clamp(entry[c] * gain, 0.0f, 1.0f);
        // Soft S: a smoothstep mixed 40 % into the identity.
        const float s = x + 0.4f * (x * x * (3.0f - 2.0f * x) - x);
        entry[c] = s;
      }
      // Warm highlights, cooler shadows.
      const float warm = 0.04f * (luma - 0.5f);
      // The shift runs from -0.02 at black to +0.02 at white and can leave the range at both ends,
      // hence the clamp.
      entry[0] = std::clamp(entry[0] + warm, 0.0f, 1.0f);
      entry[2] = std::clamp(entry[2] - warm, 0.0f, 1.0f);
    }
    cubes[k] = std::move(cube);
  }
  return cubes;
}

}  // namespace vantrell::testchart
