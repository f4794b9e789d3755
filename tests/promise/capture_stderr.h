#pragma once

#include <gtest/gtest.h>

#include <string>

namespace promise::testing {

// What `run` writes to the standard error stream (the process's, from any thread).
template <class Run>
std::string captured_stderr(const Run& run) {
  ::testing::internal::CaptureStderr();
  run();
  return ::testing::internal::GetCapturedStderr();
}

}  // namespace promise::testing
