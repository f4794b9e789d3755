/*
 * Prepares the lookup tables for blurring by Fourier transform: a length is chosen first, then
 * twiddles and the weight table's spectrum are computed for it in double precision.
 */
#include "gpu/kernels/fft_tables.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "framework/shaders/shared/convolve.h"

namespace vantrell {

int fft_length(int line, int half) {
  // A line of 1000 with a half of 30 needs 1060 values, so doubling stops at 2048.
  int length = 2;
  while (length < line + 2 * half) length *= 2;
  return length <= VNTR_FFT_MAX_LENGTH ? length : 0;
}

FftTables fft_tables(const GaussianTable& table, int length) {
  const auto n = static_cast<std::size_t>(length);
  int bits = 0;
  while ((std::size_t(1) << bits) < n) ++bits;
  std::vector<double> cosines(n);
  for (std::size_t t = 0; t < n; ++t) cosines[t] = std::cos(2.0 * std::numbers::pi * double(t) / double(n));
  FftTables tables{length, std::vector<float>(n), std::vector<float>(n)};
  for (std::size_t t = 0; t < n / 2; ++t) {
    tables.twiddles[2 * t] = static_cast<float>(cosines[t]);
    tables.twiddles[2 * t + 1] = static_cast<float>(-std::sin(2.0 * std::numbers::pi * double(t) / double(n)));
  }
  // The table is symmetric, so its spectrum is the cosine sum w0 + 2 sum_k w_k cos(2 pi f k / n).
  const int half = table.half();
  for (std::size_t f = 0; f < n; ++f) {
    double sum = table.weights[std::size_t(half)];
    for (int k = 1; k <= half; ++k) {
      // The cosine repeats after n steps and n is a power of two, so the mask is a cheap modulo: n
      // = 8, f = 3, k = 5 gives 15 & 7 = 7.
      sum += 2.0 * table.weights[std::size_t(half + k)] * cosines[(f * std::size_t(k)) & (n - 1)];
    }
    tables.spectrum[vntr_fft_reverse(vntr_uint(f), bits)] = static_cast<float>(sum / double(n));
  }
  return tables;
}

}  // namespace vantrell
