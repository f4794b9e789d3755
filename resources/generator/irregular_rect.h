#pragma once

#include <cstdint>
#include <vector>

namespace vantrell::art {

// How much a drawn edge wanders and how soft it is, in pixels.
struct EdgeStyle {
  float drift = 0;     // slow wander, feature size ~ 300 px
  float ripple = 0;    // medium wander, feature size ~ 30 px
  float grain = 0;     // fine wander, feature size ~ 4 px
  int burrs = 0;       // nicks and bumps per side
  float burr_size = 0;
  float softness = 1;  // half-width of the alpha ramp
};

// An axis-aligned rounded rectangle [left, right] x [top, bottom] (pixel edges) whose
// sides wander by a smooth displacement and whose edge softness varies along it. The
// displacement is zero at the anchor row (left and right sides) and anchor column (top
// and bottom), so the extent measured there is exactly the rectangle's.
class IrregularRect {
 public:
  IrregularRect(float left, float right, float top, float bottom, float radius,
                const EdgeStyle& style, std::uint64_t seed, int anchor_x, int anchor_y);

  // Signed distance from the pixel centre (x, y) to the edge: negative inside.
  float distance(int x, int y) const;
  // Coverage of the rectangle at (x, y), 0 outside to 1 inside, with a soft edge.
  float coverage(int x, int y) const;

  // Beyond this distance from the plain rectangle a pixel is surely inside or outside.
  float margin() const { return margin_; }
  float left() const { return left_; }
  float right() const { return right_; }
  float top() const { return top_; }
  float bottom() const { return bottom_; }
  float radius() const { return radius_; }

 private:
  struct Side {
    int first = 0;  // coordinate of values[0]
    std::vector<float> shift;
    std::vector<float> softness;
    float at(const std::vector<float>& v, int s) const;
  };
  Side make_side(int first, int last, int anchor, const EdgeStyle& style, std::uint64_t seed);

  float left_, right_, top_, bottom_, radius_;
  Side sides_[4];  // left, right, top, bottom
  float margin_ = 0;
};

}  // namespace vantrell::art
