#pragma once

#include <cstdint>

#include "state/stream_space.h"

namespace vantrell::processor {

// The built-in colour tables of the input spaces. A forward table takes the working encoding
// to the space, an inverse table the space to the working encoding.
enum class StreamTable {
  AcesCctForward,
  AcesCctInverse,
  DvrWgRec709Forward,
  DvrWgRec709Inverse,
  DvrWgIntermediateForward,
  DvrWgIntermediateInverse,
  CineonForward,
  CineonInverse,
};

inline constexpr std::uint32_t kStreamTableSize = 65;
inline constexpr std::uint32_t kStreamTableChannels = 4;

// The reference {enabled, 65, 4, entries} of a built-in table. Entry (r, g, b) starts at
// float ((b * 65 + g) * 65 + r) * 4; alpha is 1. The entries are generated on first use
// (thread-safe) and live, unchanged, until the process ends.
VNTR_LutParameters stream_table(StreamTable table);

}  // namespace vantrell::processor
