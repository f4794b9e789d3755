/*
 * Covers texture descriptions, the way TextureHolder::Make passes on backend failures, and row
 * padding in host reads and writes. Descriptions are tested without a backend. The failure test
 * installs one that throws on request and removes it at the end, because the current backend is
 * global. The padding test uses the recording backend.
 */
#include "gpu/texture_holder.h"

#include <gtest/gtest.h>

#include <vector>

#include "gpu/memory_exception.h"
#include "gpu/recording/recording_backend.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

TEST(TextureDescTest, EqualityIgnoresOnlyTheLabel) {
  const TextureDesc base = make_texture_desc_2d(16, 8);
  TextureDesc labelled = base;
  labelled.label = "work";
  EXPECT_EQ(base, labelled);

  // Returns a copy of the base with one field altered, so each inequality below rests on that
  // field alone.
  auto changed = [&](auto mutate) {
    TextureDesc d = base;
    mutate(d);
    return d;
  };
  const TextureDesc differing[] = {
      changed([](TextureDesc& d) { d.width = 17; }),
      changed([](TextureDesc& d) { d.height = 9; }),
      changed([](TextureDesc& d) { d.depth = 2; }),
      changed([](TextureDesc& d) { d.channels = 1; }),
      changed([](TextureDesc& d) { d.pixel_format = kPixelFloatFull; }),
      changed([](TextureDesc& d) { d.type = kTexture3D; }),
      changed([](TextureDesc& d) { d.mem_flags = kMemWorkTexture; }),
      changed([](TextureDesc& d) { d.half = true; }),
  };
  for (const auto& d : differing) EXPECT_NE(base, d);
}

TEST(TextureDescTest, Length) {
  struct Case { std::uint32_t format; bool half; std::uint64_t bytes; } cases[] = {
      {kPixelFloat, false, 4}, {kPixelFloat, true, 2}, {kPixelFloatFull, false, 4},
      {kPixelUInt8, false, 1}, {kPixelUInt16, false, 2}, {kPixelUInt32, false, 4}};
  for (const auto& c : cases) {
    TextureDesc d = make_texture_desc_2d(3, 5, c.format, c.half);
    // A depth of 2 shows that depth enters the product: 3 * 5 * 2 texels of four 8-bit samples
    // take 120 bytes.
    d.depth = 2;
    EXPECT_EQ(d.length(), 3u * 5u * 2u * 4u * c.bytes);
  }
  // An unknown format is accepted when the description is made and is first rejected when the
  // length is needed.
  TextureDesc bad = make_texture_desc_2d(1, 1, 99);
  EXPECT_THROW(bad.length(), std::runtime_error);
}


TEST(TextureHolderTest, MakeKeepsFailureKinds) {
  // Only make_texture matters here, with mode choosing what it throws. The other overrides are
  // there to complete the interface.
  struct Thrower : Backend {
    int mode = 0;
    recording::FakeDeviceProvider provider;
    std::shared_ptr<TextureHolder> make_texture(QueueHandle, const TextureDesc&, const void*,
                                                bool) override {
      if (mode == 0) throw texture::memory_exception("CL_MEM_OBJECT_ALLOCATION_FAILURE");
      if (mode == 1) throw std::runtime_error("Invalid image size");
      throw 7;
    }
    std::shared_ptr<MemoryHolder> make_buffer(QueueHandle, const void*, std::size_t,
                                              std::uint32_t) override { return nullptr; }
    std::shared_ptr<MemoryHolder> wrap_buffer(QueueHandle, void*, std::size_t) override {
      return nullptr;
    }
    void launch(QueueHandle, const std::string&, const std::string&, bool,
                const EncoderCallback&) override {}
    LaunchSize max_texture_size(QueueHandle, int) override { return {}; }
    void finish(QueueHandle) override {}
    DeviceProvider& device_provider() override { return provider; }
  };
  auto thrower = std::make_shared<Thrower>();
  set_backend(thrower);
  const TextureDesc desc = make_texture_desc_2d(4, 4);

  thrower->mode = 0;
  // The null queue does no harm because this backend throws without using it.
  EXPECT_THROW(TextureHolder::Make(nullptr, desc), texture::memory_exception);
  thrower->mode = 1;
  // The memory failure is caught first, so it is told apart from other runtime errors whatever its
  // base class. A plain runtime error must arrive with its text intact.
  try {
    TextureHolder::Make(nullptr, desc);
    FAIL();
  } catch (const texture::memory_exception&) {
    FAIL() << "a bad size is not a memory failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid image size");
  }
  // Something that is not a standard exception, here an int, must come out as a memory failure
  // with a fixed text.
  thrower->mode = 2;
  try {
    TextureHolder::Make(nullptr, desc);
    FAIL();
  } catch (const texture::memory_exception& e) {
    EXPECT_STREQ(e.what(), "Texture GPU memory allocation error");
  }
  set_backend(nullptr);
}

class HostTextureTest : public testing::RecordingTest {};

TEST_F(HostTextureTest, HostRowsWithPadding) {
  const TextureDesc desc = make_texture_desc_2d(2, 2, kPixelFloatFull);
  auto tex = TextureHolder::Make(nullptr, desc);
  // Rows of 8 floats, padded to 12.
  std::vector<float> padded(24, -1.0f);
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 8; ++i) padded[y * 12 + i] = float(y * 8 + i);
  // The second argument is the row length in bytes, padding included: 48 here, of which 32 are
  // pixels. Row 1 thus starts at float 12 of the source and lands at float 8 of the packed copy.
  tex->write(padded.data(), 12 * sizeof(float));
  std::vector<float> packed(16);
  // A row length of 0 means tightly packed rows. A -1 in the result would be padding taken for
  // pixels.
  tex->read(packed.data(), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(packed[i], float(i));
  // The texture's own length leaves out the host padding: 2 * 2 texels of 16 bytes.
  EXPECT_EQ(tex->get_length(), 64u);
}

}  // namespace
}  // namespace vantrell
