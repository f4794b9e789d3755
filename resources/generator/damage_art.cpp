/*
 * Draws procedural film damage (dust, hairs and scratches) and encodes each picture as a PNG.
 * damage_png seeds one random generator, lets the matching draw function put coverage values on a
 * Canvas, then darkens the borders, applies an optional tint and writes three-channel pixels.
 * Hairs and scratches are built from many overlapping soft discs, while dust is evaluated per
 * pixel from the distance to irregular outlines. All steps share the one generator, so adding,
 * removing or reordering a random draw changes everything drawn after it for that index.
 */
#include "resources/generator/damage_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include <zlib.h>

#include "resources/generator/noise.h"
#include "resources/generator/png_writer.h"

namespace vantrell::art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Point {
  float x, y;
};

// A greyscale canvas of coverage values in [0, 1].
class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), v_(static_cast<std::size_t>(width) * height, 0.0f) {}
  int width() const { return width_; }
  int height() const { return height_; }
  // Row by row, without a bounds check; callers must clip first, as stamp does.
  float& at(int x, int y) { return v_[static_cast<std::size_t>(y) * width_ + x]; }

  // A soft disc of diameter `width` at p, combined by maximum with what is there.
  void stamp(Point p, float width, float level) {
    const float half = width * 0.5f;
    // The box reaches 1.5 pixels past the disc to take in its soft edge, and is clipped to the
    // canvas. For a disc wholly outside, the lower bound passes the upper one and nothing is
    // drawn.
    const int x0 = std::max(0, static_cast<int>(std::floor(p.x - half - 1.5f)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(p.x + half + 1.5f)));
    const int y0 = std::max(0, static_cast<int>(std::floor(p.y - half - 1.5f)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(p.y + half + 1.5f)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float d = std::hypot(static_cast<float>(x) + 0.5f - p.x, static_cast<float>(y) + 0.5f - p.y);
        // Distances run to the pixel's centre. A disc of width 4 has full level up to 1.4 pixels
        // from its centre and fades out by 2.6.
        const float c = level * (1.0f - smoothstep(half - 0.6f, half + 0.6f, d));
        // The maximum keeps closely spaced stamps from adding up, so a stroke is no brighter where
        // its discs overlap.
        at(x, y) = std::max(at(x, y), c);
      }
  }

  // Strokes a polyline with stamps no more than a quarter pixel apart.
  void stroke(const std::vector<Point>& line, float width, const Noise1& shade, float peak) {
    float travelled = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
      const Point a = line[i - 1], b = line[i];
      const float length = std::hypot(b.x - a.x, b.y - a.y);
      // A segment 1.1 pixels long gives 5 steps of 0.22. Repeated points still give one step,
      // which avoids a division by zero.
      const int steps = std::max(1, static_cast<int>(std::ceil(length / 0.25f)));
      for (int s = 0; s < steps; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        // Measured from the start of the whole line, so the shading runs on across joints instead
        // of restarting at each point.
        const float along = travelled + t * length;
        stamp({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, width,
              peak * (0.86f + 0.14f * shade(along / 12.0f)));
      }
      travelled += length;
    }
  }

 private:
  int width_, height_;
  std::vector<float> v_;
};

// The radius of an irregular blob around its centre, by angle.
struct Blob {
  Point centre;
  float radius;
  std::array<float, 6> amplitude{};
  std::array<float, 6> phase{};

  Blob(Point c, float r, Rng& rng, float roughness) : centre(c), radius(r) {
    for (std::size_t k = 0; k < amplitude.size(); ++k) {
      // The harmonics run from 2 to 7, with finer ones weaker. The first is left out because it
      // would mostly shift the blob rather than change its shape.
      amplitude[k] = rng.uniform(-1.0f, 1.0f) * roughness / static_cast<float>(k + 2);
      phase[k] = rng.uniform(0.0f, 2.0f * kPi);
    }
  }
  // Signed distance (approximate, radial) from p to the outline: negative inside.
  float distance(float x, float y) const {
    const float dx = x - centre.x, dy = y - centre.y;
    const float angle = std::atan2(dy, dx);
    float r = 1.0f;
    for (std::size_t k = 0; k < amplitude.size(); ++k)
      r += amplitude[k] * std::cos(static_cast<float>(k + 2) * angle + phase[k]);
    return std::hypot(dx, dy) - radius * r;
  }
};

void draw_dust(Canvas& canvas, Rng& rng, float peak) {
  const float n = static_cast<float>(canvas.width());
  // At a width of 128 the edge softness is 0.7 to 1.5 pixels; the floor of 0.55 keeps small
  // pictures from getting hard, jagged edges.
  const float soft = std::max(0.55f, n / 128.0f * rng.uniform(0.7f, 1.5f));
  const Noise2 texture(rng.next());
  const Point centre{n * 0.5f + rng.uniform(-0.04f, 0.04f) * n, n * 0.5f + rng.uniform(-0.04f, 0.04f) * n};
  // One roll selects the form: below 0.55 a plain speck, up to 0.67 a ring, up to 0.82 a speck
  // with a hole, and above that several fragments.
  const float roll = static_cast<float>(rng.unit());
  std::vector<Blob> blobs;
  if (roll < 0.82f) {
    blobs.emplace_back(centre, n * rng.uniform(0.16f, 0.24f), rng, rng.uniform(0.3f, 0.9f));
  } else {
    const int fragments = 2 + rng.below(2);
    for (int i = 0; i < fragments; ++i) {
      const float a = rng.uniform(0.0f, 2.0f * kPi), d = n * rng.uniform(0.06f, 0.16f);
      blobs.emplace_back(Point{centre.x + d * std::cos(a), centre.y + d * std::sin(a)},
                         n * rng.uniform(0.06f, 0.12f), rng, rng.uniform(0.3f, 1.0f));
    }
  }
  const bool ring = roll >= 0.55f && roll < 0.67f;
  const bool holed = roll >= 0.67f && roll < 0.82f;
  // Ring width and hole are drawn for every form, used or not, so they take their share of the
  // random sequence either way.
  const float ring_width = std::max(0.9f, blobs[0].radius * rng.uniform(0.1f, 0.22f));
  const Blob hole(Point{centre.x + rng.uniform(-0.05f, 0.05f) * n, centre.y + rng.uniform(-0.05f, 0.05f) * n},
                  blobs[0].radius * rng.uniform(0.25f, 0.45f), rng, 0.6f);
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      float d = 1e9f;
      // The smallest distance joins the blobs into one shape, so overlapping fragments merge
      // without a seam.
      for (const Blob& b : blobs) d = std::min(d, b.distance(px, py));
      // Keeps a band from the outline to twice ring_width inside it. With a width of 2, distances
      // 0, -2 and -4 become 0, -2 and 0, and -10 becomes 6, which is outside.
      if (ring) d = std::abs(d + ring_width) - ring_width;
      // Cuts the hole out: a point inside it has a negative hole distance, whose negation is
      // positive and wins the maximum.
      if (holed) d = std::max(d, -hole.distance(px, py));
      const float c = 1.0f - smoothstep(-soft, soft, d);
      canvas.at(x, y) = c * peak * (0.84f + 0.16f * texture(px / (n * 0.12f), py / (n * 0.12f)));
    }
}

// Walks 160 steps of 1/160, so the fibre has length 1 in its own units, whatever the picture size;
// fit_into scales it later.
std::vector<Point> hair_path(Rng& rng) {
  std::vector<Point> path{{0.0f, 0.0f}};
  float angle = rng.uniform(0.0f, 2.0f * kPi), bend = rng.uniform(-3.0f, 3.0f);
  const int steps = 160;
  const int kink = rng.chance(0.3f) ? 20 + rng.below(120) : -1;
  const int loop = rng.chance(0.15f) ? 30 + rng.below(90) : -1;
  for (int i = 0; i < steps; ++i) {
    bend += rng.uniform(-1.0f, 1.0f) * 1.5f;
    // The bend drifts at random, and the limit keeps the fibre from coiling up: held at 8, it
    // turns 8 radians over the whole length.
    bend = std::clamp(bend, -8.0f, 8.0f);
    angle += bend / static_cast<float>(steps);
    if (i == kink) angle += (rng.chance(0.5f) ? 1.0f : -1.0f) * rng.uniform(0.5f, 1.4f);
    // Adds a full turn spread over 24 steps. The test for loop >= 0 is needed because with -1 the
    // range check alone would hold for steps 0 to 22.
    if (loop >= 0 && i >= loop && i < loop + 24) angle += 2.0f * kPi / 24.0f;
    const Point last = path.back();
    path.push_back({last.x + std::cos(angle) / steps, last.y + std::sin(angle) / steps});
  }
  return path;
}

void fit_into(std::vector<std::vector<Point>>& lines, float span, Point centre) {
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const auto& line : lines)
    for (const Point& p : line) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  // The larger side sets one scale for both axes: a box of 0.5 by 0.2 with a span of 100 becomes
  // 100 by 40. The lines must not all lie on a single point, or this divides by zero. Sharing one
  // box keeps the strands attached to their fibre.
  const float scale = span / std::max(x1 - x0, y1 - y0);
  for (auto& line : lines)
    for (Point& p : line)
      p = {centre.x + (p.x - (x0 + x1) * 0.5f) * scale, centre.y + (p.y - (y0 + y1) * 0.5f) * scale};
}

void draw_hair(Canvas& canvas, Rng& rng, float peak) {
  const float n = static_cast<float>(canvas.width());
  std::vector<std::vector<Point>> lines{hair_path(rng)};
  if (rng.chance(0.2f)) {
    // A frayed end: a few strands leave the last part of the fibre.
    const std::vector<Point> main = lines[0];
    // With the path's 161 points this is index 128, so a strand repeats the last 33.
    const std::size_t from = main.size() * 4 / 5;
    for (int strand = 0; strand < 2; ++strand) {
      std::vector<Point> branch(main.begin() + static_cast<std::ptrdiff_t>(from), main.end());
      const float spread = rng.uniform(0.04f, 0.1f) * (strand ? 1.0f : -1.0f);
      for (std::size_t i = 0; i < branch.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(branch.size());
        // The squared t starts at zero, so a strand leaves the fibre gradually; the sign of spread
        // sends the two strands to opposite sides.
        branch[i].x += spread * t * t;
        branch[i].y -= spread * t * t * 0.5f;
      }
      lines.push_back(std::move(branch));
    }
  }
  fit_into(lines, n * rng.uniform(0.55f, 0.75f), {n * 0.5f, n * 0.5f});
  const float width = std::max(1.0f, n / 128.0f * rng.uniform(0.9f, 1.7f));
  const Noise1 shade(rng.next());
  for (std::size_t i = 0; i < lines.size(); ++i) canvas.stroke(lines[i], i ? width * 0.7f : width, shade, peak);
}

void draw_scratch(Canvas& canvas, Rng& rng, float peak) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float length = h * rng.uniform(0.75f, 0.87f);
  // Centres the scratch with a small shift: at a height of 100 and a length of 80 it starts
  // between 8 and 12.
  const float y0 = (h - length) * 0.5f + rng.uniform(-0.02f, 0.02f) * h;
  const float x0 = w * 0.5f + rng.uniform(-0.05f, 0.05f) * w;
  const float slant = rng.uniform(-0.07f, 0.07f) * w;
  const Noise1 wobble(rng.next()), shade(rng.next());
  const float width = std::max(1.0f, w * rng.uniform(0.018f, 0.034f));
  // Below 0.3 the scratch is broken, up to 0.45 dotted, up to 0.6 studded with thicker spots, and
  // otherwise continuous.
  const float roll = static_cast<float>(rng.unit());
  const bool broken = roll < 0.3f, dotted = roll >= 0.3f && roll < 0.45f;
  const bool studded = roll >= 0.45f && roll < 0.6f;
  const Noise1 gaps(rng.next());
  auto at = [&](float t) {
    return Point{x0 + slant * (t - 0.5f) + 0.012f * w * wobble(t * 6.0f), y0 + length * t};
  };
  // Four stamps per pixel of length, close enough to read as an unbroken line.
  const int steps = static_cast<int>(length * 4.0f);
  for (int s = 0; s <= steps; ++s) {
    const float t = static_cast<float>(s) / static_cast<float>(steps);
    if (broken && gaps(t * 9.0f) < -0.25f) continue;
    // The pattern repeats every five widths and draws the first two: at width 2, 4 pixels of line
    // and then 6 of gap.
    if (dotted && std::fmod(t * length, width * 5.0f) > width * 2.0f) continue;
    canvas.stamp(at(t), width, peak * (0.85f + 0.15f * shade(t * 40.0f)));
  }
  if (studded) {
    const int blobs = 2 + rng.below(5);
    for (int i = 0; i < blobs; ++i) canvas.stamp(at(rng.uniform(0.05f, 0.95f)), width * rng.uniform(1.6f, 2.8f), peak);
  }
}

}  // namespace

std::vector<std::uint8_t> damage_png(Damage damage, const DamageBlock& block, int index) {
  const DamageArt& art = kDamage[static_cast<std::size_t>(damage)];
  // The seed depends on the kind and the index but not on the block size, so a picture can be
  // reproduced from its index.
  Rng rng(mix_seed(static_cast<std::uint64_t>(damage) + 0x5eed, static_cast<std::uint64_t>(index)));
  Canvas canvas(block.width, block.height);
  // The chance is drawn only for scratches, about half of which get full brightness.
  const float peak = damage == Damage::scratches && rng.chance(0.5f) ? 1.0f : rng.uniform(0.78f, 1.0f);
  switch (damage) {
    case Damage::dust: draw_dust(canvas, rng, peak); break;
    case Damage::hairs: draw_hair(canvas, rng, peak); break;
    case Damage::scratches: draw_scratch(canvas, rng, peak); break;
  }

  // A dark margin on all four sides, and now and then a faint tint.
  const float margin = std::max(1.5f, 0.06f * static_cast<float>(std::min(block.width, block.height)));
  const bool tinted = rng.chance(0.14f);
  // Red is left alone and green and blue lose up to 12 percent each, so a tint leans towards warm
  // tones. A value of 200 with a green factor of 0.9 is stored as 180.
  const float green = tinted ? 1.0f - rng.uniform(0.0f, 0.12f) : 1.0f;
  const float blue = tinted ? 1.0f - rng.uniform(0.0f, 0.12f) : 1.0f;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(block.width) * block.height * 3);
  for (int y = 0; y < block.height; ++y)
    for (int x = 0; x < block.width; ++x) {
      const float edge = static_cast<float>(std::min({x, y, block.width - 1 - x, block.height - 1 - y})) + 0.5f;
      const float v = canvas.at(x, y) * smoothstep(0.0f, margin, edge) * 255.0f;
      std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * block.width + x) * 3;
      // Clamped before the conversion, because a value beyond 255 would wrap around in eight bits.
      p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
      p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(v * green, 0.0f, 255.0f)));
      p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(v * blue, 0.0f, 255.0f)));
    }

  PngOptions options;
  options.keyword = "Description";
  // Records the kind's name, the size and the index in the PNG's text, which is enough to tell
  // which call made the picture.
  options.text = std::string(art.name) + " " + std::to_string(block.width) + "x" +
                 std::to_string(block.height) + " " + std::to_string(index);
  options.level = 9;
  options.strategy = Z_DEFAULT_STRATEGY;
  return write_png(pixels.data(), block.width, block.height, 3, options);
}

}  // namespace vantrell::art
