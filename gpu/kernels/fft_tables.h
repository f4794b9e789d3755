#pragma once

#include <vector>

#include "gpu/kernels/gaussian_table.h"

namespace vantrell {

// What the transform passes of a separable blur (framework/shaders/shared/convolve.h) read for
// lines of one length: the twiddles exp(-2 pi i t / n) for t < n / 2 as (real, imaginary)
// pairs, and the table's spectrum scaled by 1 / n in bit-reversed order.
struct FftTables {
  int length = 0;  // n, a power of two
  std::vector<float> twiddles;
  std::vector<float> spectrum;
};

// The transform length for lines of `line` pixels and a table of `half` taps each side of its
// centre: the smallest power of two that holds the line and both edges, or 0 when that is
// above VNTR_FFT_MAX_LENGTH.
int fft_length(int line, int half);

// The tables of a transform of `length` values (fft_length) for `table`.
FftTables fft_tables(const GaussianTable& table, int length);

}  // namespace vantrell
