#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gpu/launch_log.h"
#include "processor/base.h"
#include "processor/post.h"
#include "tests/support/device_fixture.h"

namespace vantrell::processor {
namespace {

class ChainsDeviceTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    launch_log::clear();
    launch_log::set_enabled(true);
  }
  void TearDown() override {
    launch_log::set_enabled(false);
    launch_log::clear();
  }

  // The logged functions, keeping only the names of `kept`.
  static std::vector<std::string> logged(const std::vector<std::string>& kept) {
    std::vector<std::string> out;
    for (const auto& record : launch_log::records()) {
      if (std::find(kept.begin(), kept.end(), record.function) != kept.end()) {
        out.push_back(record.function);
      }
    }
    return out;
  }
};

TEST_F(ChainsDeviceTest, DefaultBaseRunsTheFilmSteps) {
  const State& state = get_default_state();
  const Texture source = texture(kW, kH, picture(kW, kH));
  const Texture work = blank(kW, kH);
  Base base(queue(), state, nullptr, nullptr, true, "");
  base.update(state);
  base.process(source, work, true);

  // The device functions of every step the Base chain can build.
  const std::vector<std::string> steps = {
      StreamTransform::kName,       SourceBoost::kName,          CameraProfileKernel::kName,
      WBKernel::kName,              FilmCompression::kName,      HalationBloomMixer::kName,
      VignetteKernel::kName,        impl::FilmGrainKernelImpl::kName,  ScanGrainKernel::kName,
      FilmPrintKernel::kName,       FilmNormalizeKernel::kName,  FilmProfileKernel::kName,
      FilmExpandKernel::kName,      ColorHeadKernel::kName,      FilmSaturationKernel::kName,
      "kernel_ca_reduction"};
  EXPECT_EQ(logged(steps),
            (std::vector<std::string>{StreamTransform::kName, HalationBloomMixer::kName,
                                      impl::FilmGrainKernelImpl::kName, FilmPrintKernel::kName,
                                      FilmNormalizeKernel::kName, FilmExpandKernel::kName,
                                      FilmSaturationKernel::kName, StreamTransform::kName}));
  // The film profile has no file: it copies.
  const auto records = launch_log::records();
  const auto at = [&](const char* name) {
    return std::find_if(records.begin(), records.end(),
                        [&](const LaunchRecord& r) { return r.function == name; });
  };
  EXPECT_NE(std::find_if(at(FilmNormalizeKernel::kName), at(FilmExpandKernel::kName),
                         [](const LaunchRecord& r) { return r.function == PassKernel::kName; }),
            at(FilmExpandKernel::kName));
  for (float v : read(work)) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(ChainsDeviceTest, DefaultPostRunsOnlyTheOutputBlend) {
  const State& state = get_default_state();
  const Texture source = texture(kW, kH, picture(kW, kH));
  const Texture destination = blank(kW, kH);
  Post post(queue(), state, nullptr, source, nullptr, true, "");
  post.update(state);
  post.process(source, destination, true);
  const auto records = launch_log::records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].function, OutputBlendKernel::kName);
  EXPECT_EQ(read(destination), read(source));
}

}  // namespace
}  // namespace vantrell::processor
