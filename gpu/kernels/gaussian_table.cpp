/*
 * Builds normalised Gaussian weights for the two blur families, which differ in how they choose
 * tap count and deviation before sharing one builder.
 */
#include "gpu/kernels/gaussian_table.h"

#include <algorithm>
#include <cmath>

#include "framework/shaders/shared/convolve.h"

namespace vantrell {

// The comparison is exact, and an empty table also counts as identity because the loop has nothing
// to reject.
bool GaussianTable::is_identity() const {
  for (int i = 0; i < taps(); ++i) {
    if (weights[static_cast<std::size_t>(i)] != (i == half() ? 1.0f : 0.0f)) return false;
  }
  return true;
}

GaussianTable gaussian_table(int taps, float sigma) {
  GaussianTable table{sigma, std::vector<float>(static_cast<std::size_t>(taps))};
  double sum = 0.0;
  for (int i = 0; i < taps; ++i) {
    table.weights[static_cast<std::size_t>(i)] = vntr_gaussian_tap(i, taps, sigma);
    sum += table.weights[static_cast<std::size_t>(i)];
  }
  // Dividing by the sum keeps flat areas at their brightness although the tails are cut off.
  for (float& w : table.weights) w = static_cast<float>(w / sum);
  return table;
}

GaussianTable fast_blur_table(float radius, int mode) {
  // Written as a negated test so that NaN also lands here.
  if (!(radius > 0.0f)) return GaussianTable{0.0f, {0.0f, 1.0f, 0.0f}};
  // Radius 2.5 rounds up to 3 and gives 11 taps, an odd count with one centre.
  const int taps = 4 * static_cast<int>(std::ceil(radius)) - 1;
  return gaussian_table(taps, mode == 1 ? radius : 2.0f * radius / 3.0f);
}

GaussianTable gaussian_blur_table(float radius, float accuracy) {
  if (!(radius > 0.0f)) return GaussianTable{0.0f, {1.0f}};
  const double a = std::clamp(static_cast<double>(accuracy), 1e-12, 0.5);
  const int half = static_cast<int>(std::ceil(radius * std::sqrt(-2.0 * std::log(a))));
  return gaussian_table(2 * half + 1, radius);
}

}  // namespace vantrell
