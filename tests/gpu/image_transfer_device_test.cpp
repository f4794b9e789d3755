/*
 * Moves RGBA float images to textures and back on a real OpenCL device and compares the result
 * with the source. The tests cover host rows, cl_mem buffers and copies limited to a window, each
 * with full and half precision textures. Full precision must return the same floats, while half
 * precision may differ by a relative 1e-3. Host destinations and the window test's device buffer
 * start at 7.0, so a write outside the permitted area shows up.
 */
#include <gtest/gtest.h>

#include <CL/cl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>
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
  // The exponent range keeps magnitudes within the normal range of a half float, about 6.1e-5 to
  // 65504. Rounding to half is then off by at most 2^-11, about 4.9e-4 of the value, which fits
  // the 1e-3 tolerance.
  std::uniform_real_distribution<float> exponent(-4.0f, 4.0f);
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float magnitude = std::pow(10.0f, exponent(engine));
    // The test for 7 comes first: index 7 is odd but gives 0, while 1 gives a negative value and 2
    // a positive one.
    values[i] = i % 7 == 0 ? 0.0f : (i % 2 ? -magnitude : magnitude);
  }
  return values;
}

class ImageTransferDeviceTest : public DeviceTest {};

TEST_F(ImageTransferDeviceTest, RoundTripIsExactAtFullPrecisionAndCloseInHalf) {
  struct Case {
    // The stride counts floats, not pixels or bytes. A width of 7 needs 28 floats, so a stride of
    // 36 leaves 8 floats of padding per row.
    std::size_t w, h, stride_floats;  // stride 0: packed
  } cases[] = {{1, 1, 0}, {7, 3, 0}, {7, 3, 36}, {1920, 1080, 0}, {1920, 1080, 1920 * 4 + 12}};
  for (const auto& c : cases) {
    for (const bool half : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " stride " << c.stride_floats
                                        << (half ? " half" : " full"));
      const std::size_t stride = c.stride_floats ? c.stride_floats : c.w * 4;
      std::vector<float> source = samples(stride * c.h);
      std::vector<float> back(source.size(), 7.0f);
      // A packed case passes 0 here, not the computed row length, so the transfer's own handling
      // of 0 is tested too.
      const auto row_bytes = static_cast<std::ptrdiff_t>(c.stride_floats * sizeof(float));
      Rgba2Texture upload(queue(), source.data(), c.w, c.h, row_bytes, false, half);
      EXPECT_EQ(upload.get_texture()->get_desc().half, half);
      RgbaFromTexture(queue(), back.data(), c.w, c.h, row_bytes, upload.get_texture(), false, half);
      // Counting stops at five mismatches, so a broken transfer of a 1920x1080 image ends early
      // with one failed check instead of millions.
      std::size_t failures = 0;
      for (std::size_t y = 0; y < c.h && failures < 5; ++y) {
        for (std::size_t i = 0; i < stride; ++i) {
          const float in = source[y * stride + i];
          const float out = back[y * stride + i];
          // Padding was uploaded with sample values but must come back as 7.0: the download may
          // write pixels only.
          if (i >= c.w * 4) {
            failures += out != 7.0f;
          } else if (!half) {
            failures += out != in;
          } else {
            // The bound scales with the input, so a zero sample must come back as exactly zero.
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
  // A pixel is four floats, 16 bytes, so the buffers hold 33 * 5 * 16 = 2640 bytes. The width is
  // not a multiple of four, which leaves a single pixel at the end of a row for a kernel that
  // moves four at a time.
  const std::size_t w = 33, h = 5, bytes = w * h * 16;
  const std::vector<float> source = samples(w * h * 4);
  const auto cl_queue = static_cast<cl_command_queue>(queue());
  cl_int status = CL_SUCCESS;
  // OpenCL copies the floats while creating the buffer and does not write through the pointer, so
  // the const_cast leaves the source unchanged.
  cl_mem input = clCreateBuffer(opencl::context_of(cl_queue), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR,
                                bytes, const_cast<float*>(source.data()), &status);
  ASSERT_EQ(status, CL_SUCCESS);
  cl_mem output = clCreateBuffer(opencl::context_of(cl_queue), CL_MEM_READ_WRITE, bytes, nullptr, &status);
  ASSERT_EQ(status, CL_SUCCESS);
  for (const bool half : {false, true}) {
    SCOPED_TRACE(half ? "half" : "full");
    // For device memory the pixel pointer of the rectangle carries the cl_mem handle itself.
    ofx::image_rect in(nullptr, 0, 0, int(w), int(h), input);
    ofx::image_rect out(nullptr, 0, 0, int(w), int(h), output);
    Image2Texture upload(queue(), in, true, half);
    ImageFromTexture(queue(), out, upload.get_texture(), true, half);
    std::vector<float> back(source.size());
    ASSERT_EQ(clEnqueueReadBuffer(cl_queue, output, CL_TRUE, 0, bytes, back.data(), 0, nullptr, nullptr),
              CL_SUCCESS);
    for (std::size_t i = 0; i < source.size(); ++i) {
      // At full precision the tolerance is 0, which turns the check into equality.
      ASSERT_NEAR(back[i], source[i], half ? 1e-3f * std::fabs(source[i]) : 0.0f) << i;
    }
  }
  clReleaseMemObject(input);
  clReleaseMemObject(output);
}

// Only the window's pixels are written, in host rows of every layout and in a device buffer;
// the rest of the image keeps its values.
TEST_F(ImageTransferDeviceTest, WindowCopyWritesOnlyTheWindow) {
  const std::size_t w = 37, h = 9;
  // Windows are half-open. In order: the whole image, an inner block, one full row, the last pixel
  // alone, and an empty window (x1 equals x2) for which nothing may be written.
  const PixelWindow windows[] = {{0, 0, w, h}, {5, 2, 30, 7}, {0, 4, w, 5}, {36, 8, 37, 9}, {3, 3, 3, 9}};
  const std::vector<float> source = samples(w * h * 4);
  const auto inside = [](const PixelWindow& window, std::size_t x, std::size_t y) {
    return x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2;
  };
  for (const bool half : {false, true}) {
    // The uploader is a temporary that ends with this statement; the texture handle taken from it
    // stays in use for all the windows below.
    const Texture texture = Rgba2Texture(queue(), source.data(), w, h, 0, false, half).get_texture();
    // Expects rows in top-down order. The source is packed while the result has its own stride, so
    // the two are indexed separately, and i / 4 turns a float index into a pixel column.
    const auto expect_window = [&](const std::vector<float>& back, std::size_t stride, const PixelWindow& window) {
      std::size_t failures = 0;
      for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t i = 0; i < w * 4; ++i) {
          const float in = source[y * w * 4 + i];
          const float out = back[y * stride + i];
          if (!inside(window, i / 4, y)) {
            failures += out != 7.0f;
          } else {
            failures += half ? std::fabs(out - in) > 1e-3f * std::fabs(in) : out != in;
          }
        }
      }
      EXPECT_EQ(failures, 0u);
    };
    for (const PixelWindow& window : windows) {
      SCOPED_TRACE(::testing::Message() << window.x1 << "," << window.y1 << " - " << window.x2 << "," << window.y2
                                        << (half ? " half" : " full"));
      // Host rows: packed, padded, and bottom-up (the pointer at the last row in memory).
      for (const std::ptrdiff_t stride_floats : {std::ptrdiff_t(w * 4), std::ptrdiff_t(w * 4 + 12),
                                                 -std::ptrdiff_t(w * 4 + 4)}) {
        SCOPED_TRACE(::testing::Message() << "stride " << stride_floats);
        const std::size_t stride = static_cast<std::size_t>(std::abs(stride_floats));
        std::vector<float> back(stride * h, 7.0f);
        // With the bottom-up stride of -152 floats, row 0 starts at 8 * 152 = 1216 and row 8 at
        // 1216 - 8 * 152 = 0, so the walk stays inside the vector.
        const std::size_t first = stride_floats < 0 ? (h - 1) * stride : 0;
        RgbaWindowFromTexture(queue(), back.data() + first, stride_floats * std::ptrdiff_t(sizeof(float)), texture,
                              window, false);
        // Row y of the texture is row y counted from the pointer.
        std::vector<float> rows(stride * h);
        for (std::size_t y = 0; y < h; ++y) {
          const std::ptrdiff_t at = std::ptrdiff_t(first) + std::ptrdiff_t(y) * stride_floats;
          std::copy_n(back.begin() + at, stride, rows.begin() + std::ptrdiff_t(y * stride));
        }
        expect_window(rows, stride, window);
      }
      const auto cl_queue = static_cast<cl_command_queue>(queue());
      std::vector<float> back(w * h * 4, 7.0f);
      cl_int status = CL_SUCCESS;
      // The buffer is created with the 7.0 fill already in it. Pixels the kernel leaves alone
      // therefore read back as 7.0, just as in the host case.
      cl_mem output = clCreateBuffer(opencl::context_of(cl_queue), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR,
                                     back.size() * sizeof(float), back.data(), &status);
      ASSERT_EQ(status, CL_SUCCESS);
      RgbaWindowFromTexture(queue(), output, 0, texture, window, true);
      // The read blocks, so the vector is filled before the buffer is released and the values are
      // compared.
      ASSERT_EQ(clEnqueueReadBuffer(cl_queue, output, CL_TRUE, 0, back.size() * sizeof(float), back.data(), 0,
                                    nullptr, nullptr),
                CL_SUCCESS);
      clReleaseMemObject(output);
      expect_window(back, w * 4, window);
    }
  }
  std::vector<float> back(w * h * 4);
  const Texture texture = Rgba2Texture(queue(), source.data(), w, h, 0, false, false).get_texture();
  // The window ends at column 38 of a texture 37 wide, and must be refused instead of clipped.
  EXPECT_THROW(RgbaWindowFromTexture(queue(), back.data(), 0, texture, PixelWindow{0, 0, w + 1, h}, false),
               std::runtime_error);
}

}  // namespace
}  // namespace vantrell
