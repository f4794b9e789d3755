#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gpu/recording/recording_backend.h"

namespace vantrell::testing {

// Installs a recording back end for the test and removes it afterwards.
class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = std::make_shared<recording::RecordingBackend>();
    set_backend(backend_);
  }
  void TearDown() override { set_backend(nullptr); }

  static const TextureHolder* texture_arg(const recording::Launch& launch, int index) {
    return std::get<const TextureHolder*>(launch.at(index).value);
  }
  static const MemoryHolder* buffer_arg(const recording::Launch& launch, int index) {
    return std::get<const MemoryHolder*>(launch.at(index).value);
  }
  static std::int32_t int_arg(const recording::Launch& launch, int index) {
    return std::get<std::int32_t>(launch.at(index).value);
  }

  QueueHandle queue_ = reinterpret_cast<QueueHandle>(0x20);
  std::shared_ptr<recording::RecordingBackend> backend_;
};

}  // namespace vantrell::testing
