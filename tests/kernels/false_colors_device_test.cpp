// False colours on PoCL: the mapping equals the shared host maths; the legends at 1920x1080.
#include "kernels/false_colors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/shaders/shared/false_colors.h"
#include "tests/kernels/run_fixture.h"

namespace vantrell {
namespace {

class FalseColorsDeviceTest : public testing::KernelRunDeviceTest {};

// The host mapping of one pixel.
vntr_float4 mapped(vntr_float4 c) {
  const math::float3& e = false_color_palette[vntr_false_color_index(vntr_false_color_luma(c), 16)];
  return vntr_false_color(c, e.x(), e.y(), e.z());
}

// The palette entry closest to an RGB value.
int entry_of(const float* rgb) {
  int best = -1;
  float distance = 1e9f;
  for (int i = 0; i < 16; ++i) {
    const math::float3& e = false_color_palette[i];
    const float d = std::fabs(rgb[0] - e.x()) + std::fabs(rgb[1] - e.y()) + std::fabs(rgb[2] - e.z());
    if (d < distance) {
      distance = d;
      best = i;
    }
  }
  return distance < 1e-5f ? best : -1;
}

TEST_F(FalseColorsDeviceTest, LegendOffIsThePlainMappingWithAlphaKept) {
  const QueueHandle queue = testing::queue();
  std::vector<float> pixels = testing::colour_ramp();
  // Zone edges exactly: white (entry 15), grey 0.9999 (14), negative (0).
  for (const vntr_float4 c : {vntr_make_float4(1.0f, 1.0f, 1.0f, 0.8f),
                              vntr_make_float4(0.9999f, 0.9999f, 0.9999f, 0.6f),
                              vntr_make_float4(-0.2f, 0.0f, 0.0f, 0.3f)}) {
    pixels.insert(pixels.begin(), {c.x, c.y, c.z, c.w});
    pixels.resize(pixels.size() - 4);
  }
  const std::vector<float> out = run(
      pixels, testing::kRampWidth, testing::kRampHeight,
      [&](Texture source, Texture destination) {
        return FalseColorsKernel(queue, false, source, destination, true);
      });
  EXPECT_EQ(entry_of(&out[0]), 0);
  EXPECT_EQ(entry_of(&out[4]), 14);
  EXPECT_EQ(entry_of(&out[8]), 15);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const vntr_float4 c = vntr_make_float4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
    const float l = vntr_false_color_luma(c) * 15.0f;
    if (std::fabs(l - std::round(l)) < 1e-5f) continue;  // a zone edge may fall either way
    const vntr_float4 e = mapped(c);
    ASSERT_EQ((std::vector<float>(out.begin() + i, out.begin() + i + 4)),
              (std::vector<float>{e.x, e.y, e.z, e.w}))
        << "pixel " << i / 4;
  }
}

TEST_F(FalseColorsDeviceTest, LegendOnAt1920By1080ColoursTheRampAndGreysThePicture) {
  const QueueHandle queue = testing::queue();
  constexpr std::uint64_t kW = 1920, kH = 1080;
  constexpr float kGrey = 0.3f;  // luma 0.3: entry 4
  const Texture source = texture(kW, kH, std::vector<float>(kW * kH * 4, kGrey));
  const Texture destination = TextureHolder::Make(queue, source->get_desc());
  FalseColorsKernel kernel(queue, true, source, destination, true);
  kernel.process();
  for (const OverlayKernel* k : {static_cast<const OverlayKernel*>(&kernel), &kernel.scale_overlay()}) {
    ASSERT_TRUE(k->get_fitted_overlay());
    EXPECT_EQ(k->get_fitted_overlay()->get_width(), kW);
    EXPECT_EQ(k->get_fitted_overlay()->get_height(), kH);
    EXPECT_EQ(k->args().offset, (math::float2{0.0f, 0.0f}));
  }
  const std::vector<float> out = read(destination);
  const auto at = [&](std::uint64_t x, std::uint64_t y) { return &out[(y * kW + x) * 4]; };
  const int picture = vntr_false_color_index(kGrey, 16);

  // The ramp (columns 82-110, rows 76-1004 at half size): top entries at the white end,
  // entry 0 at the black end, falling on the way down (the resampling's ringing may flip a
  // row at a zone edge back by one entry).
  int lowest = 15;
  for (std::uint64_t y = 78; y <= 1002; ++y) {
    const int e = entry_of(at(96, y));
    ASSERT_GE(e, 0) << y;
    ASSERT_LE(e, lowest + 1) << y;
    lowest = std::min(lowest, e);
  }
  EXPECT_GE(entry_of(at(96, 78)), 14);
  EXPECT_EQ(entry_of(at(96, 1002)), 0);

  // The panel (columns 0-80, rows 53-1027) pulls the coloured picture about half-way to
  // mid grey; away from the legends the picture keeps its zone colour.
  const math::float3& zone = false_color_palette[picture];
  const float panel_alpha = 129.0f / 255.0f;
  const float panel_grey = 127.0f / 255.0f;
  const float* panel = at(10, 300);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(panel[c], zone[c] + (panel_grey - zone[c]) * panel_alpha, 0.01f) << c;
  }
  EXPECT_EQ(panel[3], kGrey);
  EXPECT_EQ(entry_of(at(1000, 500)), picture);
  EXPECT_EQ(entry_of(at(96, 20)), picture);
}

}  // namespace
}  // namespace vantrell
