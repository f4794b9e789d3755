#pragma once

#include <vector>

namespace vantrell {

// A normalised Gaussian weight table: tap i weighs exp(-0.5 ((i - floor(n / 2)) / sigma)^2),
// divided by the sum of all n weights. An empty or one-tap table means "no blur".
struct GaussianTable {
  float sigma = 0.0f;
  std::vector<float> weights;

  int taps() const { return static_cast<int>(weights.size()); }
  int half() const { return taps() / 2; }
  // True when the table leaves every value unchanged (one weight of 1 at the centre).
  bool is_identity() const;
};

// n taps of deviation sigma (sigma > 0, n odd).
GaussianTable gaussian_table(int taps, float sigma);

// FastBlur's table for a radius r > 0: 4 ceil(r) - 1 taps; weight mode 0 uses sigma = 2r / 3,
// mode 1 ("a wider table", the gate defocus) sigma = r over the same taps, so the same
// footprint is filled more evenly. Radius 0 (or below, or NaN) gives the weights 0, 1, 0.
GaussianTable fast_blur_table(float radius, int mode);

// GaussianBlur's table for one channel: sigma = radius, cut where the weight falls below
// `accuracy` (relative to the centre): half width ceil(sigma sqrt(-2 ln accuracy)), the
// accuracy held in [1e-12, 0.5]. A radius not above 0 gives the one-tap identity.
GaussianTable gaussian_blur_table(float radius, float accuracy);

}  // namespace vantrell
