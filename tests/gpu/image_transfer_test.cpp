/*
 * Checks on a recording backend how image transfers choose between a plain copy and a kernel
 * launch, and what they bind when they launch. Launch handlers stand in for the kernels: some copy
 * bytes so that a round trip gives real pixels, others only note which buffer was bound. Comparing
 * that buffer's address with the caller's pointer tells whether memory was wrapped or staged. The
 * remaining tests cover row strides, including bottom-up images, and the rejection of images that
 * do not fit.
 */
#include "gpu/image_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

using recording::HostBuffer;
using recording::HostTexture;
using recording::Launch;

// Argument tables and host-side row handling of the transfers, with the two transfer
// kernels emulated on the host for full-precision textures.
class ImageTransferTest : public testing::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    // The upload kernel takes the buffer at index 0 and the texture at 1; the download kernel
    // below has them the other way round. Both handlers copy as many bytes as the texture holds,
    // so the buffer must be packed and at least that large. The casts are needed because a launch
    // exposes its arguments as const.
    backend_->on_launch(kBufferToTextureKernel, [](const Launch& l) {
      auto* texture = const_cast<HostTexture*>(dynamic_cast<const HostTexture*>(texture_arg(l, 1)));
      auto* buffer = const_cast<HostBuffer*>(dynamic_cast<const HostBuffer*>(buffer_arg(l, 0)));
      std::memcpy(texture->bytes().data(), buffer->data(), texture->bytes().size());
    });
    backend_->on_launch(kTextureToBufferKernel, [](const Launch& l) {
      const auto* texture = dynamic_cast<const HostTexture*>(texture_arg(l, 0));
      auto* buffer = const_cast<HostBuffer*>(dynamic_cast<const HostBuffer*>(buffer_arg(l, 1)));
      std::memcpy(buffer->data(), texture->bytes().data(), texture->bytes().size());
    });
  }

  // The buffer bound at an index of the kernel's launches, seen while it is alive.
  struct Seen {
    // Used for comparing addresses after the transfer, not for reading: a staging buffer may be
    // gone by then. It stays null if the kernel is not launched.
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
  };
  using BufferSeen = std::shared_ptr<Seen>;
  // The handler outlives this call, so it shares ownership of the record with the test instead of
  // referring to a local. The values are filled in when the kernel launches, so read them after
  // the transfer.
  BufferSeen watch_buffer(const std::string& kernel, int index) {
    auto seen = std::make_shared<Seen>();
    backend_->on_launch(kernel, [seen, index](const Launch& l) {
      auto* buffer = const_cast<HostBuffer*>(dynamic_cast<const HostBuffer*>(buffer_arg(l, index)));
      seen->data = buffer->data();
      seen->length = buffer->get_length();
    });
    return seen;
  }

  // w x h RGBA pixels in rows of `stride_floats`, every value distinct, padding -1.
  static std::vector<float> image(std::size_t w, std::size_t h, std::size_t stride_floats) {
    std::vector<float> pixels(stride_floats * h, -1.0f);
    for (std::size_t y = 0; y < h; ++y) {
      // Row 2, float 5 becomes 2005, so a wrong value tells which row and float it came from. Rows
      // must stay within 1000 floats or values would repeat.
      for (std::size_t i = 0; i < w * 4; ++i) pixels[y * stride_floats + i] = float(y * 1000 + i);
    }
    return pixels;
  }
};

TEST_F(ImageTransferTest, UploadChoosesDirectCopyOnlyForDeviceBuffersAtFullPrecisionOffTheCpu) {
  // One row launches nothing: a device buffer, full precision, the built-in kernel and no CPU
  // device. The others change one or more of these conditions, and each change alone is enough to
  // require the kernel.
  struct Case {
    bool on_device, half;
    std::string kernel;
    bool cpu;  // where the kernel copies on every core, the runtime's copy on one thread
    bool launches;
  } cases[] = {
      {true, false, kBufferToTextureKernel, false, false},
      {true, false, kBufferToTextureKernel, true, true},
      {true, true, kBufferToTextureKernel, false, true},
      {true, false, "kernel_custom_upload", false, true},
      {false, false, kBufferToTextureKernel, false, true},
      {false, true, kBufferToTextureKernel, false, true},
  };
  std::vector<float> pixels = image(5, 3, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kernel + (c.on_device ? " device" : " host") + (c.half ? " half" : "") + (c.cpu ? " cpu" : ""));
    backend_->clear();
    backend_->set_cpu_device(c.cpu);
    const BufferSeen seen = watch_buffer(c.kernel, 0);
    // Row bytes of 0 mean packed rows, which matches the stride of 20 floats for 5 pixels. The
    // last two arguments must reappear in the launch as its wait flag and library path.
    Rgba2Texture upload(queue_, pixels.data(), 5, 3, 0, c.on_device, c.half, c.kernel, true, "lib");
    const Texture& texture = upload.get_texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->get_desc(), make_texture_desc_2d(5, 3, kPixelFloat, c.half));
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), c.launches ? 1u : 0u);
    // A direct copy leaves no launch to inspect and no buffer in the watch record.
    if (!c.launches) continue;
    const Launch& l = launches[0];
    EXPECT_EQ(l.kernel_name, c.kernel);
    EXPECT_EQ(l.library_path, "lib");
    EXPECT_TRUE(l.wait);
    EXPECT_EQ(texture_arg(l, 1), texture.get());
    // The built-in upload moves four pixels per work item.
    EXPECT_EQ(l.size, (LaunchSize{c.kernel == kBufferToTextureKernel ? 2u : 5u, 3, 1}));
    // The buffer holds full floats, 5 * 3 * 16 = 240 bytes, even when the texture is half
    // precision.
    EXPECT_EQ(seen->length, 5u * 3 * 16);
    // A device buffer is wrapped, host pixels are copied.
    EXPECT_EQ(seen->data == reinterpret_cast<std::uint8_t*>(pixels.data()), c.on_device);
  }
}

TEST_F(ImageTransferTest, DownloadReadsBackDirectlyOnlyForHostMemoryAtFullPrecision) {
  // The direct path is the reverse of the upload's: here host memory skips the kernel, and a
  // device buffer needs it even at full precision.
  struct Case {
    bool on_device, half;
    std::string kernel;
    bool launches;
  } cases[] = {
      {false, false, kTextureToBufferKernel, false},
      {false, true, kTextureToBufferKernel, true},
      {false, false, "kernel_custom_download", true},
      {true, false, kTextureToBufferKernel, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kernel + (c.on_device ? " device" : " host") + (c.half ? " half" : ""));
    backend_->clear();
    const BufferSeen seen = watch_buffer(c.kernel, 1);
    const Texture texture = TextureHolder::Make(queue_, make_texture_desc_2d(4, 2));
    std::vector<float> pixels(4 * 2 * 4);
    RgbaFromTexture download(queue_, pixels.data(), 4, 2, 0, texture, c.on_device, c.half,
                             c.kernel, false, "");
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), c.launches ? 1u : 0u);
    if (!c.launches) continue;
    EXPECT_EQ(launches[0].kernel_name, c.kernel);
    EXPECT_EQ(texture_arg(launches[0], 0), texture.get());
    // A device destination is bound as it is, so the kernel writes straight into it. A host
    // destination gets a separate buffer, whose address therefore differs from the caller's.
    EXPECT_EQ(seen->data == reinterpret_cast<std::uint8_t*>(pixels.data()), c.on_device);
  }
}

TEST_F(ImageTransferTest, RoundTripHonoursRowBytes) {
  struct Case {
    std::size_t w, h;
    std::ptrdiff_t stride_floats;  // negative: rows stored bottom-up
    bool through_kernel;           // a named download kernel instead of the direct read-back
  } cases[] = {
      {1, 1, 4, false}, {7, 3, 28, false}, {7, 3, 40, false}, {7, 3, 40, true},
      {7, 3, -28, false}, {7, 3, -36, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " stride " << c.stride_floats);
    const std::size_t stride = static_cast<std::size_t>(std::abs(c.stride_floats));
    const std::vector<float> source = image(c.w, c.h, stride);
    // The fill differs from the source's padding of -1. Padding that was copied along is caught
    // just like padding overwritten with anything else.
    std::vector<float> back(source.size(), -2.0f);
    // With a negative stride the pixel pointer addresses the last row in memory.
    const std::size_t first = c.stride_floats < 0 ? (c.h - 1) * stride : 0;
    const std::ptrdiff_t row_bytes = c.stride_floats * std::ptrdiff_t(sizeof(float));
    const std::string download_kernel =
        c.through_kernel ? "kernel_download_copy" : kTextureToBufferKernel;
    backend_->on_launch("kernel_download_copy", [](const Launch& l) {
      const auto* texture = dynamic_cast<const HostTexture*>(texture_arg(l, 0));
      auto* buffer = const_cast<HostBuffer*>(dynamic_cast<const HostBuffer*>(buffer_arg(l, 1)));
      std::memcpy(buffer->data(), texture->bytes().data(), texture->bytes().size());
    });
    // The rectangle starts at (10, 20), not at the origin. Its size must come from the difference
    // of the bounds, and the pointer already addresses its first pixel, so the offset must not be
    // added again.
    ofx::image_rect in(nullptr, 10, 20, 10 + int(c.w), 20 + int(c.h),
                       const_cast<float*>(source.data() + first), row_bytes);
    ofx::image_rect out(nullptr, 10, 20, 10 + int(c.w), 20 + int(c.h), back.data() + first,
                        row_bytes);
    Image2Texture upload(queue_, in, false, false);
    // Texture row 0 is the row at the pixel pointer.
    const auto& texels = dynamic_cast<const HostTexture&>(*upload.get_texture()).bytes();
    float first_texel = 0.0f;
    std::memcpy(&first_texel, texels.data(), sizeof(float));
    EXPECT_EQ(first_texel, source[first]);
    ImageFromTexture download(queue_, out, upload.get_texture(), false, false, download_kernel);
    // Source and result share one memory layout, so rows are compared in memory order whichever
    // way the stride runs.
    for (std::size_t y = 0; y < c.h; ++y) {
      for (std::size_t i = 0; i < c.w * 4; ++i) {
        ASSERT_EQ(back[y * stride + i], source[y * stride + i]) << "row " << y << " float " << i;
      }
      for (std::size_t i = c.w * 4; i < stride; ++i) {
        ASSERT_EQ(back[y * stride + i], -2.0f) << "padding written in row " << y;
      }
    }
  }
}

TEST_F(ImageTransferTest, RejectsImagesThatCannotHoldTheCopy) {
  // Room for 64 pixels, more than any call below would touch. The exceptions therefore have to
  // come from checks on the described layout.
  std::vector<float> pixels(64 * 4, 0.0f);
  const Texture texture = TextureHolder::Make(queue_, make_texture_desc_2d(8, 4));
  // Rows shorter than the image's width.
  EXPECT_THROW(Rgba2Texture(queue_, pixels.data(), 8, 2, 16 * 7, false, false), std::runtime_error);
  // Padded rows in a device buffer.
  EXPECT_THROW(Rgba2Texture(queue_, pixels.data(), 4, 2, 16 * 8, true, false), std::runtime_error);
  // An output image smaller than the texture.
  EXPECT_THROW(RgbaFromTexture(queue_, pixels.data(), 7, 4, 0, texture, false, false),
               std::runtime_error);
  // The width fits this time, but the image has three rows for a texture of four.
  EXPECT_THROW(RgbaFromTexture(queue_, pixels.data(), 8, 3, 0, texture, false, false),
               std::runtime_error);
  // No image at all.
  EXPECT_THROW(Image2Texture(queue_, ofx::image_rect{}, false, false), std::runtime_error);
  EXPECT_THROW(ImageFromTexture(queue_, ofx::image_rect{}, texture, false, false),
               std::runtime_error);
  // Each rejection has to come before a kernel is launched.
  EXPECT_TRUE(backend_->launches().empty());
}

}  // namespace
}  // namespace vantrell
