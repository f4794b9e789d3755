#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <variant>
#include <vector>

#include "gpu/kernel.h"
#include "gpu/recording/recording_backend.h"

namespace vantrell::testing {

// Runs the kernel on the recording back end and returns its one launch.
inline recording::Launch only_launch(recording::RecordingBackend& backend, Kernel& kernel) {
  backend.clear();
  kernel.process();
  const auto launches = backend.launches();
  EXPECT_EQ(launches.size(), 1u);
  return launches.empty() ? recording::Launch{} : launches.back();
}

// A scalar argument as a launch should bind it: its type and value.
using ScalarArg = std::variant<float, std::int32_t, bool>;

// The launch binds exactly `values` from index `first` on, in their types; floats agree
// within `tolerance`.
inline void expect_scalar_args(const recording::Launch& launch, int first,
                               const std::vector<ScalarArg>& values, float tolerance = 1e-6f) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int index = first + static_cast<int>(i);
    SCOPED_TRACE(index);
    const auto& bound = launch.at(index).value;
    if (const float* f = std::get_if<float>(&values[i])) {
      ASSERT_TRUE(std::holds_alternative<float>(bound));
      EXPECT_NEAR(std::get<float>(bound), *f, tolerance);
    } else if (const std::int32_t* n = std::get_if<std::int32_t>(&values[i])) {
      ASSERT_TRUE(std::holds_alternative<std::int32_t>(bound));
      EXPECT_EQ(std::get<std::int32_t>(bound), *n);
    } else {
      ASSERT_TRUE(std::holds_alternative<bool>(bound));
      EXPECT_EQ(std::get<bool>(bound), std::get<bool>(values[i]));
    }
  }
  EXPECT_THROW(launch.at(first + static_cast<int>(values.size())), std::exception);
}

// The record a launch binds at `index`.
template <class Record>
Record record_arg(const recording::Launch& launch, int index) {
  const auto& bytes = std::get<std::vector<std::uint8_t>>(launch.at(index).value);
  Record record{};
  EXPECT_EQ(bytes.size(), sizeof record);
  std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
  return record;
}

// The launch binds `record` at `index`, byte for byte, and nothing after it.
template <class Record>
void expect_record_arg(const recording::Launch& launch, int index, const Record& record) {
  const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&launch.at(index).value);
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(bytes->size(), sizeof record);
  EXPECT_EQ(std::memcmp(bytes->data(), &record, sizeof record), 0);
  EXPECT_THROW(launch.at(index + 1), std::exception);
}

}  // namespace vantrell::testing
