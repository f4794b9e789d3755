#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "gpu/texture_holder.h"
#include "tests/support/recording_fixture.h"

namespace vantrell::testing {

// Runs effect kernels on the recording back end and reads their launches back; watch() collects
// the texture sizes of chosen functions as they launch.
class EffectRecordingTest : public RecordingTest {
 protected:
  // Records the sizes of the texture arguments of every launch of the functions.
  void watch(std::initializer_list<std::string> names) {
    for (const std::string& name : names) {
      backend_->on_launch(name, [this, name](const recording::Launch& launch) {
        std::map<int, LaunchSize> sizes;
        for (const auto& argument : launch.arguments) {
          if (argument.type == recording::ArgType::Texture) {
            sizes[argument.index] = argument.texture()->size();
          }
        }
        sizes_[name].push_back(sizes);
      });
    }
  }
  // The size of texture argument `index` of the nth watched launch of a function.
  LaunchSize texture_size(const std::string& name, int index, std::size_t nth = 0) const {
    return sizes_.at(name).at(nth).at(index);
  }
  Texture frame(std::uint64_t width, std::uint64_t height) const { return texture(width, height); }
  // The launches of one device function, in order.
  std::vector<recording::Launch> named(const std::string& name) const {
    std::vector<recording::Launch> out;
    for (const auto& launch : backend_->launches()) {
      if (launch.kernel_name == name) out.push_back(launch);
    }
    return out;
  }
  // The first launch of one device function; fails the test when there is none.
  recording::Launch first(const std::string& name) const {
    const auto all = named(name);
    EXPECT_FALSE(all.empty()) << name << " was not launched";
    return all.empty() ? recording::Launch{} : all.front();
  }
  // Every launched function name, in order, each run of repeats kept once.
  std::vector<std::string> sequence() const {
    std::vector<std::string> out;
    for (const auto& launch : backend_->launches()) {
      if (out.empty() || out.back() != launch.kernel_name) out.push_back(launch.kernel_name);
    }
    return out;
  }
  static LaunchSize size_of(std::uint64_t width, std::uint64_t height) {
    return LaunchSize{width, height, 1};
  }

 private:
  std::map<std::string, std::vector<std::map<int, LaunchSize>>> sizes_;
};

}  // namespace vantrell::testing
