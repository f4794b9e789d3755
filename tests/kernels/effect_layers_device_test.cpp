// The full-size layer passes of halation and bloom, four pixels a work item, on PoCL.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "gpu/kernels/resample_kernel.h"
#include "kernels/bloom.h"
#include "kernels/halation.h"
#include "tests/kernels/effect_device_fixture.h"

namespace vantrell {
namespace {

class EffectLayersDeviceTest : public testing::EffectDeviceTest {};

// Working images of another size (the overscan mask among them) are sampled as the bilinear
// resample would enlarge them, halved or just smaller, also in the last, partial group of a row
// (the width is no multiple of four).
TEST_F(EffectLayersDeviceTest, SmallerImagesAreSampledAsTheirBilinearEnlargement) {
  using Sides = std::vector<Texture>;  // three working images, then the overscan mask
  struct Case {
    const char* name;
    std::function<Texture(const Texture& frame, const Sides& sides)> source;
    std::function<void(ArgList&, const Texture& frame, const Sides& sides)> bind;
  } cases[] = {
      {HalationKernel::kLayerName, [](const Texture& frame, const Sides&) { return frame; },
       [](ArgList& a, const Texture&, const Sides& t) {
         a.texture(t[0]).texture(t[1]).texture(t[2]).flag(false).f32(0.7f).f32(0.8f).f32(0.0f).f32(0.81f);
         a.f32(0.4f).f32(0.5f).f32(0.3f).f32(0.5f).texture(t[3]);
       }},
      {FilmBloomKernel::kGlowBlenderName, [](const Texture&, const Sides& t) { return t[0]; },
       [](ArgList& a, const Texture& frame, const Sides& t) {
         a.texture(frame).texture(t[1]).flag(false).f32(0.6f).f32(0.7f).f32(0.5f).texture(t[3]);
       }},
  };
  ASSERT_NE(kW % 4, 0u);
  const Texture frame = upload(random_image(21));
  // Halved sides (the four pixels' texels in one window of four) and sides just smaller (not).
  for (const auto& [width, height] : {std::pair{kW / 2 - 1, kH / 2 + 1}, std::pair{kW - 5, kH - 2}}) {
    SCOPED_TRACE(width);
    Sides small, enlarged;
    for (unsigned i = 0; i < 4; ++i) {
      testing::Image side = random_image(22 + i, 0.0f, i == 3 ? 1.0f : 1.2f);
      side.width = width;
      side.height = height;
      side.pixels.resize(side.width * side.height * 4);
      small.push_back(upload(side));
      enlarged.push_back(blank());
      ResampleKernel(queue(), small.back(), enlarged.back(), 0, true).process();
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const auto run = [&](const Sides& sides) {
        const Texture out = blank();
        EffectLayerKernel kernel(queue(), c.name, c.source(frame, sides), out, true);
        kernel.set_setup_callback([&](CommandEncoder& encoder) {
          ArgList a(encoder, 2);
          c.bind(a, frame, sides);
        });
        kernel.process();
        return download(out);
      };
      const testing::Image expected = run(enlarged);
      expect_pixels(run(small), [&](auto x, auto y) { return expected.at(x, y); }, 1e-6f);
    }
  }
}

}  // namespace
}  // namespace vantrell
