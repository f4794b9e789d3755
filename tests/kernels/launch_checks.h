#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpu/recording/recording_backend.h"

namespace vantrell::testing {

// The launch ran `name` with exactly these argument types, bound at indices 0, 1, ...
inline void expect_arguments(const recording::Launch& launch, const std::string& name,
                             const std::vector<recording::ArgType>& types) {
  EXPECT_EQ(launch.kernel_name, name);
  ASSERT_EQ(launch.arguments.size(), types.size()) << name;
  for (std::size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(launch.arguments[i].index, static_cast<int>(i)) << name;
    EXPECT_EQ(launch.arguments[i].type, types[i]) << name << " " << i;
  }
}

}  // namespace vantrell::testing
