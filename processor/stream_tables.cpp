/*
 * Generates the built-in colour cubes and hands out references to them. stream_table uses the enum
 * value as the index of both a recipe and a storage slot; the first request runs generate, and
 * later ones return the same floats. generate builds one grey curve and, where the recipe names a
 * gamut, one matrix, then evaluates each grid point in double precision and stores it as float.
 * The slots are the only mutable state, and each is filled under its own once_flag.
 */
#include "processor/stream_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <vector>

namespace vantrell::processor {
namespace {

// Each table is separable along the grey axis: a monotone cubic through the grey values at
// grid indices 0, 16, 32, 48 and 64, applied per channel. The gamut tables also convert the
// primaries, in linear light (the encoding's exponent 2.4), with row sums of 1 so that grey
// stays grey: a forward table converts first and then applies the curve, an inverse table
// the other way round.

using Matrix3 = std::array<std::array<double, 3>, 3>;
using Grey = std::array<double, 5>;

// Rec.709 primaries to the AP1 primaries, and to the BT.2020 primaries (wide gamut).
constexpr Matrix3 kRec709ToAp1{{{0.6130974, 0.3395231, 0.0473795},
                                {0.0701937, 0.9163539, 0.0134524},
                                {0.0206156, 0.1095698, 0.8698151}}};
constexpr Matrix3 kRec709ToWide{{{0.627404, 0.329283, 0.043313},
                                 {0.069097, 0.919540, 0.011362},
                                 {0.016391, 0.088013, 0.895595}}};
constexpr double kEncodingExponent = 2.4;

enum class Gamut { None, Ap1, Wide };

struct Recipe {
  Grey grey;
  Gamut gamut;
  bool inverse;
};

constexpr Grey kIdentityGrey{0.0, 0.25, 0.5, 0.75, 1.0};

// The order must match StreamTable, because stream_table indexes this array with the enum value; a
// new enumerator needs its row at the same position.
constexpr std::array<Recipe, 8> kRecipes{{
    {{0.093874, 0.3561, 0.4486, 0.5248, 0.7846}, Gamut::Ap1, false},
    {{0.0, 0.1050, 0.6734, 0.9931, 1.0}, Gamut::Ap1, true},
    {kIdentityGrey, Gamut::Wide, false},
    {kIdentityGrey, Gamut::Wide, true},
    {{0.0, 0.1796, 0.3680, 0.5325, 1.0}, Gamut::Wide, false},
    {{0.0, 0.3332, 0.7040, 0.9451, 0.9969}, Gamut::Wide, true},
    {{0.0, 0.1218, 0.4590, 0.8404, 1.0}, Gamut::None, false},
    {{0.0929, 0.3589, 0.5249, 0.6802, 1.0}, Gamut::None, true},
}};

// Rounded coefficients can miss 1 slightly: the second wide row adds up to 0.999999. Dividing by
// the sum corrects this before any inversion, and the inverse of a matrix with unit row sums has
// unit row sums too.
Matrix3 rows_summing_to_one(Matrix3 m) {
  for (auto& row : m) {
    const double sum = row[0] + row[1] + row[2];
    for (double& v : row) v /= sum;
  }
  return m;
}

Matrix3 inverted(const Matrix3& m) {
  const auto cofactor = [&](int r, int c) {
    const int r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
    return m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
  };
  const double det = m[0][0] * cofactor(0, 0) + m[0][1] * cofactor(0, 1) + m[0][2] * cofactor(0, 2);
  Matrix3 out{};
  for (int r = 0; r < 3; ++r) {
    // The swapped arguments transpose the cofactors, whose signs already come from the cyclic
    // indices. The determinant must not be zero.
    for (int c = 0; c < 3; ++c) out[r][c] = cofactor(c, r) / det;
  }
  return out;
}

// Monotone piecewise-cubic Hermite curve through equally spaced points on [0, 1], with
// harmonic-mean slopes inside (zero at a local extremum) and one-sided slopes at the ends.
class GreyCurve {
 public:
  explicit GreyCurve(const Grey& y) : y_(y) {
    constexpr double h = 1.0 / (kSegments);
    std::array<double, kSegments> d{};
    for (std::size_t k = 0; k < kSegments; ++k) d[k] = (y[k + 1] - y[k]) / h;
    slope_[0] = d[0];
    slope_[kSegments] = d[kSegments - 1];
    for (std::size_t k = 1; k < kSegments; ++k) {
      // The product test also keeps a flat segment out of the divisions. For grey values 0, 0.1218
      // and 0.4590 the secants are 0.4872 and 1.3488, and the slope is 2 / (2.0525 + 0.7414) =
      // 0.716, nearer the flatter side, so the cubic does not overshoot its knots.
      slope_[k] = d[k - 1] * d[k] <= 0.0 ? 0.0 : 2.0 / (1.0 / d[k - 1] + 1.0 / d[k]);
    }
  }

  double operator()(double x) const {
    x = std::clamp(x, 0.0, 1.0);
    // x = 1 would select segment 4, so the index is capped at 3; t is then 1 and the result is the
    // last grey value.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(x * kSegments),
                                                kSegments - 1);
    const double h = 1.0 / kSegments;
    const double t = (x - static_cast<double>(k) * h) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y_[k] + (t3 - 2 * t2 + t) * h * slope_[k] +
           (-2 * t3 + 3 * t2) * y_[k + 1] + (t3 - t2) * h * slope_[k + 1];
  }

 private:
  static constexpr std::size_t kSegments = 4;
  Grey y_;
  std::array<double, kSegments + 1> slope_{};
};

using Rgb = std::array<double, 3>;

Rgb convert_gamut(const Matrix3& m, const Rgb& encoded) {
  Rgb linear{};
  // A negative base with a fractional exponent would give NaN, hence the floor at 0.
  for (int c = 0; c < 3; ++c) linear[c] = std::pow(std::max(encoded[c], 0.0), kEncodingExponent);
  Rgb out{};
  for (int r = 0; r < 3; ++r) {
    const double v = m[r][0] * linear[0] + m[r][1] * linear[1] + m[r][2] * linear[2];
    // An inverted gamut matrix has negative coefficients, so a saturated colour can leave [0, 1];
    // the clamp keeps the root real and the entry in range.
    out[r] = std::pow(std::clamp(v, 0.0, 1.0), 1.0 / kEncodingExponent);
  }
  return out;
}

std::vector<float> generate(const Recipe& recipe) {
  constexpr std::size_t n = kStreamTableSize;
  const GreyCurve curve(recipe.grey);
  Matrix3 gamut{};
  if (recipe.gamut != Gamut::None) {
    gamut = rows_summing_to_one(recipe.gamut == Gamut::Ap1 ? kRec709ToAp1 : kRec709ToWide);
    if (recipe.inverse) gamut = inverted(gamut);
  }
  const auto apply_curve = [&](Rgb rgb) {
    for (double& v : rgb) v = curve(v);
    return rgb;
  };
  std::vector<float> entries(n * n * n * kStreamTableChannels);
  std::size_t i = 0;
  // Red has to vary fastest to fit the documented layout: (1, 0, 0) lands at float 4, (0, 1, 0) at
  // 260 and (0, 0, 1) at 16900.
  for (std::size_t b = 0; b < n; ++b) {
    for (std::size_t g = 0; g < n; ++g) {
      for (std::size_t r = 0; r < n; ++r) {
        Rgb rgb{static_cast<double>(r) / (n - 1), static_cast<double>(g) / (n - 1),
                static_cast<double>(b) / (n - 1)};
        if (recipe.gamut == Gamut::None) {
          rgb = apply_curve(rgb);
        } else if (recipe.inverse) {
          rgb = convert_gamut(gamut, apply_curve(rgb));
        } else {
          rgb = apply_curve(convert_gamut(gamut, rgb));
        }
        for (double v : rgb) entries[i++] = static_cast<float>(v);
        entries[i++] = 1.0f;
      }
    }
  }
  return entries;
}

struct Slot {
  std::once_flag once;
  std::vector<float> entries;
};

}  // namespace

VNTR_LutParameters stream_table(StreamTable table) {
  static std::array<Slot, kRecipes.size()> slots;
  const auto index = static_cast<std::size_t>(table);
  Slot& slot = slots.at(index);
  // Concurrent first callers wait here until the entries are complete. If generate throws, the
  // flag stays unset and the next call tries again.
  std::call_once(slot.once, [&] { slot.entries = generate(kRecipes[index]); });
  return {1u, kStreamTableSize, kStreamTableChannels, slot.entries.data()};
}

}  // namespace vantrell::processor
