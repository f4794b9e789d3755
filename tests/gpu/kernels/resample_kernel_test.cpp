// ResampleKernel on the recording back end.
#include <gtest/gtest.h>

#include <stdexcept>

#include "gpu/kernels/resample_kernel.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

// Builds a ResampleKernel for each accepted mode on the recording back end and checks which kernel
// is launched, with which textures and size. Modes just outside the accepted range must be refused
// by the constructor, before anything is launched.
class ResampleKernelTest : public testing::RecordingTest {};

TEST_F(ResampleKernelTest, ResampleKernelNamesByModeAndRejectsOthers) {
  // The mode is the index into this list, so its order is part of what is checked.
  const char* names[] = {"kernel_bilinear", "kernel_bicubic", "kernel_smooth_bicubic",
                         "kernel_box_average"};
  const Texture source = texture(8, 4), destination = texture(3, 2);
  for (int mode = 0; mode < 4; ++mode) {
    // Without this, index 0 would still be the launch of mode 0.
    backend_->clear();
    ResampleKernel(queue_, source, destination, mode).process();
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kernel_name, names[mode]);
    EXPECT_EQ(texture_arg(launches[0], 0), source.get());
    EXPECT_EQ(texture_arg(launches[0], 1), destination.get());
    // The launch covers the destination's 3x2 texels, not the source's 8x4.
    EXPECT_EQ(launches[0].size, (LaunchSize{3, 2, 1}));
  }
  EXPECT_THROW(ResampleKernel(queue_, source, destination, 4), std::invalid_argument);
  EXPECT_THROW(ResampleKernel(queue_, source, destination, -1), std::invalid_argument);
}

}  // namespace
}  // namespace vantrell
