#pragma once

#include <string>
#include <vector>

namespace vantrell::bench {

// The rows of chain_bound.h's reports, which bench_main.cpp prints last as a table.
inline std::vector<std::string>& bound_lines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace vantrell::bench
