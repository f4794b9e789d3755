#include <gtest/gtest.h>

#include <CL/cl.h>

#include <cmath>
#include <random>
#include <vector>

#include "gpu/image_transfer.h"
#include "src/platforms/opencl/cl_devices.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

using testing::DeviceTest;

// Samples 0 and log-uniform magnitudes in [1e-4, 1e4], half of them negative; fixed seed.
std::vector<float> samples(std::size_t count) {
  std::mt19937 engine(1234);
  std::uniform_real_distribution<float> exponent(-4.0f, 4.0f);
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float magnitude = std::pow(10.0f, exponent(engine));
    values[i] = i % 7 == 0 ? 0.0f : (i % 2 ? -magnitude : magnitude);
  }
  return values;
}

class ImageTransferDeviceTest : public DeviceTest {};

TEST_F(ImageTransferDeviceTest, RoundTripIsExactAtFullPrecisionAndCloseInHalf) {
  struct Case {
    std::size_t w, h, stride_floats;  // stride 0: packed
  } cases[] = {{1, 1, 0}, {7, 3, 0}, {7, 3, 36}, {1920, 1080, 0}, {1920, 1080, 1920 * 4 + 12}};
  for (const auto& c : cases) {
    for (const bool half : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " stride " << c.stride_floats
                                        << (half ? " half" : " full"));
      const std::size_t stride = c.stride_floats ? c.stride_floats : c.w * 4;
      std::vector<float> source = samples(stride * c.h);
      std::vector<float> back(source.size(), 7.0f);
      const auto row_bytes = static_cast<std::ptrdiff_t>(c.stride_floats * sizeof(float));
      Rgba2Texture upload(queue(), source.data(), c.w, c.h, row_bytes, false, half);
      EXPECT_EQ(upload.get_texture()->get_desc().half, half);
      RgbaFromTexture(queue(), back.data(), c.w, c.h, row_bytes, upload.get_texture(), false, half);
      std::size_t failures = 0;
      for (std::size_t y = 0; y < c.h && failures < 5; ++y) {
        for (std::size_t i = 0; i < stride; ++i) {
          const float in = source[y * stride + i];
          const float out = back[y * stride + i];
          if (i >= c.w * 4) {
            failures += out != 7.0f;
          } else if (!half) {
            failures += out != in;
          } else {
            failures += std::fabs(out - in) > 1e-3f * std::fabs(in);
          }
          if (failures == 5) break;
        }
      }
      EXPECT_EQ(failures, 0u);
    }
  }
}

TEST_F(ImageTransferDeviceTest, DeviceBuffersAreCopiedDirectlyOrThroughTheKernels) {
  const std::size_t w = 33, h = 5, bytes = w * h * 16;
  const std::vector<float> source = samples(w * h * 4);
  const auto cl_queue = static_cast<cl_command_queue>(queue());
  cl_int status = CL_SUCCESS;
  cl_mem input = clCreateBuffer(opencl::context_of(cl_queue), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR,
                                bytes, const_cast<float*>(source.data()), &status);
  ASSERT_EQ(status, CL_SUCCESS);
  cl_mem output = clCreateBuffer(opencl::context_of(cl_queue), CL_MEM_READ_WRITE, bytes, nullptr, &status);
  ASSERT_EQ(status, CL_SUCCESS);
  for (const bool half : {false, true}) {
    SCOPED_TRACE(half ? "half" : "full");
    ofx::image_rect in(nullptr, 0, 0, int(w), int(h), input);
    ofx::image_rect out(nullptr, 0, 0, int(w), int(h), output);
    Image2Texture upload(queue(), in, true, half);
    ImageFromTexture(queue(), out, upload.get_texture(), true, half);
    std::vector<float> back(source.size());
    ASSERT_EQ(clEnqueueReadBuffer(cl_queue, output, CL_TRUE, 0, bytes, back.data(), 0, nullptr, nullptr),
              CL_SUCCESS);
    for (std::size_t i = 0; i < source.size(); ++i) {
      ASSERT_NEAR(back[i], source[i], half ? 1e-3f * std::fabs(source[i]) : 0.0f) << i;
    }
  }
  clReleaseMemObject(input);
  clReleaseMemObject(output);
}

}  // namespace
}  // namespace vantrell
