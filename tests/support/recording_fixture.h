/*
 * Gives a test a fresh recording back end and typed access to the arguments of the launches it
 * recorded. SetUp makes the back end current, launches then go through it, and the helpers pick
 * them by kernel name and read arguments by index.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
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
  // backend_ keeps its own reference, so the launches stay readable until the fixture is
  // destroyed.
  void TearDown() override { set_backend(nullptr); }

  // A full-precision RGBA float texture of the recording back end.
  Texture texture(std::uint64_t w, std::uint64_t h) const {
    return TextureHolder::Make(queue_, make_texture_desc_2d(w, h, kPixelFloatFull));
  }
  static const TextureHolder* texture_arg(const recording::Launch& launch, int index) {
    return launch.at(index).texture();
  }
  static const MemoryHolder* buffer_arg(const recording::Launch& launch, int index) {
    return launch.at(index).buffer();
  }
  // std::get throws std::bad_variant_access when the argument holds another type, so an argument
  // of the wrong type fails the test.
  static std::int32_t int_arg(const recording::Launch& launch, int index) {
    return std::get<std::int32_t>(launch.at(index).value);
  }
  static float float_arg(const recording::Launch& launch, int index) {
    return std::get<float>(launch.at(index).value);
  }
  static bool bool_arg(const recording::Launch& launch, int index) {
    return std::get<bool>(launch.at(index).value);
  }
  static math::float2 float2_arg(const recording::Launch& launch, int index) {
    return std::get<math::float2>(launch.at(index).value);
  }
  // The launches of one device function, in order.
  std::vector<recording::Launch> launches_of(const std::string& name) const {
    std::vector<recording::Launch> out;
    for (const auto& launch : backend_->launches())
      if (launch.kernel_name == name) out.push_back(launch);
    return out;
  }

  // A made-up non-null value with no queue behind it; it must not be dereferenced.
  QueueHandle queue_ = reinterpret_cast<QueueHandle>(0x20);
  std::shared_ptr<recording::RecordingBackend> backend_;
};

}  // namespace vantrell::testing
