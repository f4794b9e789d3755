#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrell::testing {

// Names of the stand-in's environment variables (see companion_standin.cpp).
inline constexpr const char* kStandinRecord = "VANTRELL_STANDIN_RECORD";
inline constexpr const char* kStandinSleepMs = "VANTRELL_STANDIN_SLEEP_MS";

// The stand-in's records in the file, one per run, in the order the runs ended.
inline std::vector<nlohmann::json> read_standin_records(const std::string& path) {
  std::vector<nlohmann::json> records;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) records.push_back(nlohmann::json::parse(line));
  return records;
}

}  // namespace vantrell::testing
