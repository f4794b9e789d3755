/*
 * Moves known bytes through OpenCL textures on the shared test queue and compares what comes back:
 * plain host copies, padded rows, a pass through half storage and a fill from a device buffer. The
 * remaining tests provoke failures and keep two kinds apart. A description that makes no sense
 * must raise a runtime error, while running out of device memory must raise
 * texture::memory_exception with the memory figures in its text.
 */
#include <CL/cl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gpu/memory_exception.h"
#include "gpu/texture_holder.h"
#include "gpu/kernels/pass_kernel.h"
#include "src/platforms/opencl/cl_buffer.h"
#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/cl_error.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell {
namespace {

QueueHandle queue() { return testing::queue(); }
Backend& backend() { return testing::backend(); }

// Bytes in the stored format whose values every format holds exactly: finite floats and
// halves, any integer.
std::vector<std::uint8_t> pattern(const TextureDesc& desc) {
  std::vector<std::uint8_t> bytes(desc.length());
  // Counts channels, not pixels: a 7x3 texture with 4 channels has 84 elements.
  const std::size_t elements = desc.width * desc.height * desc.depth * desc.channels;
  // The fixed seed gives the same bytes on each run, so a failure can be repeated. The step below
  // wraps modulo 2^32, which is well defined for unsigned arithmetic.
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < elements; ++i) {
    state = state * 1664525u + 1013904223u;
    switch (desc.bytes_per_channel()) {
      case 4: {
        std::uint32_t word = state;
        if (desc.pixel_format != kPixelUInt32) {
          // The upper 24 bits over 65536 lie in [0, 256) in steps of 1/65536, so the value still
          // fits a float exactly after 100 is taken off. A state of 0x80000000 gives 128 - 100 =
          // 28.
          const float value = static_cast<float>(state >> 8) / 65536.0f - 100.0f;
          std::memcpy(&word, &value, sizeof word);
        }
        std::memcpy(&bytes[i * 4], &word, 4);
        break;
      }
      case 2: {
        // Below 0x7c00 every half is finite.
        const std::uint16_t half_or_int =
            static_cast<std::uint16_t>(desc.half ? (state >> 16) % 0x7c00u : state >> 16);
        std::memcpy(&bytes[i * 2], &half_or_int, 2);
        break;
      }
      // The top byte is used because the low bits of a generator like this repeat in short cycles.
      default: bytes[i] = static_cast<std::uint8_t>(state >> 24);
    }
  }
  return bytes;
}

// Fills in the fields without checking them, so the error tests can also describe impossible
// textures, such as a 1D texture of height 2.
TextureDesc desc_of(std::uint32_t type, std::uint64_t w, std::uint64_t h, std::uint64_t d,
                    std::uint32_t format, bool half, std::uint64_t channels = 4) {
  TextureDesc desc;
  desc.type = type;
  desc.width = w;
  desc.height = h;
  desc.depth = d;
  desc.pixel_format = format;
  desc.half = half;
  desc.channels = channels;
  return desc;
}

TEST(OpenCLTexture, WriteReadRoundTripInEveryFormatAndType) {
  struct Format {
    std::uint32_t format;
    bool half;
  } formats[] = {{kPixelFloat, false}, {kPixelFloat, true},   {kPixelFloatFull, false},
                 {kPixelUInt8, false}, {kPixelUInt16, false}, {kPixelUInt32, false}};
  struct Shape {
    std::uint32_t type;
    std::uint64_t w, h, d, channels;
  } shapes[] = {{kTexture2D, 1, 1, 1, 4}, {kTexture2D, 7, 3, 1, 4}, {kTexture1D, 9, 1, 1, 4},
                {kTexture3D, 5, 4, 3, 4}, {kTexture2D, 6, 2, 1, 1}, {kTexture3D, 2, 3, 2, 1}};
  for (const auto& f : formats) {
    for (const auto& s : shapes) {
      const TextureDesc desc = desc_of(s.type, s.w, s.h, s.d, f.format, f.half, s.channels);
      SCOPED_TRACE(::testing::Message()
                   << "format " << f.format << " half " << f.half << " type " << s.type << " "
                   << s.w << "x" << s.h << "x" << s.d << " channels " << s.channels);
      const auto bytes = pattern(desc);
      auto texture = TextureHolder::Make(queue(), desc, bytes.data());
      EXPECT_EQ(texture->get_length(), bytes.size());
      std::vector<std::uint8_t> back(bytes.size());
      // A stride of 0 means tightly packed rows; `back` has room for exactly the texture's length.
      texture->read(back.data(), 0);
      EXPECT_EQ(back, bytes);

      // Padded rows on the way in and out; the padding on the way out is left alone.
      const std::size_t row = s.w * s.channels * desc.bytes_per_channel();
      // The slices of a 3D texture follow one another as further rows at the same stride, so 5x4x3
      // is handled as 12 rows.
      const std::size_t rows = s.h * s.d;
      // A 1D texture is a single row with no next row to place, so it is checked by the tight copy
      // alone.
      if (s.type == kTexture1D) continue;
      // Writing and reading use different strides, so one that is ignored or mixed up shifts the
      // rows after the first. Seven pixels of four 1-byte channels make a 28-byte row, written at
      // a stride of 40 and read at 48.
      std::vector<std::uint8_t> padded_in((row + 12) * rows, 0);
      for (std::size_t y = 0; y < rows; ++y) {
        std::memcpy(&padded_in[y * (row + 12)], &bytes[y * row], row);
      }
      auto written = TextureHolder::Make(queue(), desc);
      written->write(padded_in.data(), row + 12);
      // The gaps in the input hold 0, so input padding carried through to the output would
      // overwrite 0xab and be seen.
      std::vector<std::uint8_t> padded_out((row + 20) * rows, 0xab);
      written->read(padded_out.data(), row + 20);
      for (std::size_t y = 0; y < rows; ++y) {
        ASSERT_EQ(std::memcmp(&padded_out[y * (row + 20)], &bytes[y * row], row), 0) << y;
        for (std::size_t pad = row; pad < row + 20; ++pad) {
          ASSERT_EQ(padded_out[y * (row + 20) + pad], 0xab);
        }
      }
    }
  }
}

TEST(OpenCLTexture, HalfStorageKeepsFloatsWithinOnePartInAThousand) {
  // 0 and values spread over [1e-4, 1e4], through a half texture and back.
  const std::uint64_t w = 31, h = 5;
  std::vector<float> values(w * h * 4);
  // There are 31 * 5 * 4 = 620 values, and i = 310 gives 10^0 = 1. The range stays above the
  // smallest normal half (about 6.1e-5) and below the largest (65504), so each nonzero value keeps
  // the full precision of a half.
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = i % 17 == 0 ? 0.0f
                            : std::pow(10.0f, -4.0f + 8.0f * static_cast<float>(i) /
                                                          static_cast<float>(values.size()));
  }
  auto full =
      TextureHolder::Make(queue(), make_texture_desc_2d(w, h, kPixelFloatFull), values.data());
  auto half = TextureHolder::Make(queue(), make_texture_desc_2d(w, h, kPixelFloat, true));
  auto back = TextureHolder::Make(queue(), make_texture_desc_2d(w, h, kPixelFloatFull));
  PassKernel(queue(), full, half).process();
  PassKernel(queue(), half, back, true).process();
  std::vector<float> out(values.size());
  back->read(out.data(), 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The tolerance is relative, so it is 0 for the zeros, which must come back exactly. Rounding
    // to the nearest half costs at most 2^-11, about 0.0005 of the value.
    EXPECT_NEAR(out[i], values[i], values[i] * 1e-3f) << i;
  }
}

TEST(OpenCLTexture, InitialContentsFromADeviceBuffer) {
  const TextureDesc desc = make_texture_desc_2d(4, 3, kPixelFloatFull);
  std::vector<float> values(4 * 3 * 4);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) * 0.5f;
  auto buffer = MemoryHolder::Make(queue(), values.data(), values.size() * sizeof(float));
  // The cast to a reference throws std::bad_cast if the holder is not an OpenCL buffer, so a null
  // pointer is never followed.
  const cl_mem mem = dynamic_cast<const opencl::ClBuffer&>(*buffer).mem();
  auto texture = TextureHolder::Make(queue(), desc, mem, true);
  std::vector<float> out(values.size());
  texture->read(out.data(), 0);
  EXPECT_EQ(out, values);
}

TEST(OpenCLTexture, BadDescriptionsAreRuntimeErrorsNotMemoryErrors) {
  const auto max2d = backend().max_texture_size(queue(), kTexture2D);
  // One field is wrong in each case. The last is one pixel wider than the device allows but only
  // one row high: with a limit of 16384 it needs 65540 bytes, so memory cannot be the cause of its
  // failure.
  const TextureDesc cases[] = {
      desc_of(kTexture2D, 0, 4, 1, kPixelFloat, false),
      desc_of(kTexture2D, 4, 0, 1, kPixelFloat, false),
      desc_of(kTexture1D, 4, 2, 1, kPixelFloat, false),
      desc_of(kTexture2D, 4, 4, 2, kPixelFloat, false),
      desc_of(7, 4, 4, 1, kPixelFloat, false),
      desc_of(kTexture2D, 4, 4, 1, kPixelFloat, false, 2),
      desc_of(kTexture2D, 4, 4, 1, kPixelFloat, false, 3),
      desc_of(kTexture2D, 4, 4, 1, 9, false),
      desc_of(kTexture2D, max2d.width + 1, 1, 1, kPixelUInt8, false),
  };
  for (const auto& desc : cases) {
    // The memory handler comes first, so a memory error cannot be taken for the expected runtime
    // error even if the wider handler would accept it too.
    try {
      TextureHolder::Make(queue(), desc);
      ADD_FAILURE() << "no error for " << desc.width << "x" << desc.height << "x" << desc.depth;
    } catch (const texture::memory_exception& e) {
      ADD_FAILURE() << "memory error for a bad description: " << e.what();
    } catch (const std::runtime_error&) {
    }
  }
}

TEST(OpenCLTexture, TooLargeForTheDeviceIsAMemoryError) {
  // Inside the 3D size limits, far beyond what the device can allocate.
  const auto max3d = backend().max_texture_size(queue(), kTexture3D);
  // With limits of 2048 on each side, 16 bytes a pixel would come to 128 GiB.
  const TextureDesc desc =
      desc_of(kTexture3D, max3d.width, max3d.height, max3d.depth, kPixelFloatFull, false);
  try {
    TextureHolder::Make(queue(), desc);
    FAIL() << "no error";
  } catch (const texture::memory_exception& e) {
    EXPECT_NE(std::string(e.what()).find("device memory: total"), std::string::npos) << e.what();
  }
}

TEST(OpenCLTexture, AllocationErrorCodesMapToMemoryErrors) {
  const auto device = opencl::device_of(static_cast<cl_command_queue>(queue()));
  // Taken in this file, so the message must name texture_test.cpp as the place of the failure.
  const auto where = std::source_location::current();
  // The codes are passed in directly, so the mapping is tested without having to exhaust a device.
  for (cl_int code :
       {CL_MEM_OBJECT_ALLOCATION_FAILURE, CL_OUT_OF_RESOURCES, CL_OUT_OF_HOST_MEMORY}) {
    try {
      opencl::throw_allocation_error(code, "clCreateImage", device, where);
    } catch (const texture::memory_exception& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(std::string("clCreateImage failed: ") + opencl::error_name(code) + " (" +
                          std::to_string(code) + ")"),
                std::string::npos)
          << what;
      EXPECT_NE(what.find("texture_test.cpp:"), std::string::npos) << what;
      EXPECT_NE(what.find("device memory: total "), std::string::npos) << what;
    }
  }
  try {
    // A size error must keep its own code in opencl::Error, so callers can tell it from a lack of
    // memory.
    opencl::throw_allocation_error(CL_INVALID_IMAGE_SIZE, "clCreateImage", device, where);
  } catch (const texture::memory_exception&) {
    ADD_FAILURE() << "a bad size is not a memory error";
  } catch (const opencl::Error& e) {
    EXPECT_EQ(e.code(), CL_INVALID_IMAGE_SIZE);
  }
}

}  // namespace
}  // namespace vantrell
