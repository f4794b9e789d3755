// The tables of the transform passes of long blurs.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "framework/shaders/shared/convolve.h"
#include "gpu/kernels/fft_tables.h"

namespace vantrell {
namespace {

TEST(FftTablesTest, LengthHoldsTheLineAndBothEdgesUpToTheLimit) {
  struct Case {
    int line, half, length;
  } cases[] = {
      {1920, 537, 4096}, {1080, 537, 4096}, {37, 139, 512}, {2, 127, 256}, {3023, 536, 4096}, {3023, 537, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.line << " " << c.half);
    EXPECT_EQ(fft_length(c.line, c.half), c.length);
  }
}

TEST(FftTablesTest, BitReversal) {
  EXPECT_EQ(vntr_fft_reverse(1, 3), 4u);
  EXPECT_EQ(vntr_fft_reverse(6, 3), 3u);
  EXPECT_EQ(vntr_fft_reverse(1, 12), 2048u);
  EXPECT_EQ(vntr_fft_reverse(4095, 12), 4095u);
}

// The spectrum is the table's discrete Fourier transform over 1 / n, stored at the bit-reversed
// frequency; the twiddles walk the unit circle clockwise.
TEST(FftTablesTest, SpectrumIsTheScaledTransformOfTheTable) {
  const GaussianTable table = fast_blur_table(70.0f, 0);
  const int n = 512;
  const FftTables t = fft_tables(table, n);
  ASSERT_EQ(t.length, n);
  ASSERT_EQ(t.spectrum.size(), std::size_t(n));
  ASSERT_EQ(t.twiddles.size(), std::size_t(n));
  for (const int f : {0, 1, 7, 100, 256, 511}) {
    double re = 0.0;
    for (int i = 0; i < table.taps(); ++i) {
      re += table.weights[std::size_t(i)] * std::cos(2.0 * std::numbers::pi * f * (i - table.half()) / n);
    }
    EXPECT_NEAR(t.spectrum[vntr_fft_reverse(vntr_uint(f), 9)], re / n, 1e-9) << f;
  }
  EXPECT_NEAR(t.spectrum[0], 1.0 / n, 1e-9);  // the weights sum to 1
  EXPECT_FLOAT_EQ(t.twiddles[0], 1.0f);
  EXPECT_FLOAT_EQ(t.twiddles[1], 0.0f);
  EXPECT_NEAR(t.twiddles[2 * 128], 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(t.twiddles[2 * 128 + 1], -1.0f);
}

}  // namespace
}  // namespace vantrell
