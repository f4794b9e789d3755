// The overlay kernel and the legend caches on PoCL.
#include "kernels/overlay.h"

#include <gtest/gtest.h>

#include <CL/cl.h>

#include "framework/shaders/shared/overlay.h"
#include "gpu/backend.h"
#include "kernels/overlay_image_cache.h"
#include "tests/kernels/overlay_fixture.h"
#include "tests/kernels/run_fixture.h"

namespace vantrell {
namespace {

// Runs the overlay kernel on a device and compares it pixel by pixel with the shared host
// functions, then tests the legend caches with real contexts. The cache tests show that a decoded
// image is shared by queues of one context, that storing it raises the context's reference count,
// and that the embedded legends decode at full size. The small caches are built from PNG bytes
// made in the test; the last test uses the process-wide instances.
class OverlayDeviceTest : public testing::KernelRunDeviceTest {};

TEST_F(OverlayDeviceTest, LaysAMirroredOverlayAtItsOffsetAndKeepsTheBaseAlpha) {
  const QueueHandle queue = testing::queue();
  // The overlay is as high as the picture, so it fits at its own 20 x 37 size and the expected
  // values can be read straight from `over`, with no resampling in between.
  constexpr std::uint64_t kW = 67, kH = 37, kOw = 20, kOh = 37;
  const std::vector<float> base = testing::colour_ramp(kW, kH);
  const std::vector<float> over = testing::colour_ramp(kOw, kOh);
  const Texture overlay = texture(kOw, kOh, over);
  for (const OverlayKernel::Options options :
       {OverlayKernel::Options{1.0f, false, false}, OverlayKernel::Options{0.6f, true, false},
        OverlayKernel::Options{1.0f, false, true}}) {
    SCOPED_TRACE(::testing::Message() << options.opacity << options.is_h_flipped
                                      << options.is_v_flipped);
    const std::vector<float> out =
        run(base, kW, kH, [&](Texture source, Texture destination) {
          return OverlayKernel(queue, source, destination, overlay, options, 0, true);
        });
    const OverlayKernel::Fit fit = OverlayKernel::fit(kW, kH, kOw, kOh);
    ASSERT_EQ(fit.width, kOw);
    EXPECT_EQ(fit.offset.x(), 23.5f);  // centred: (67 - 20) / 2
    std::vector<float> expected(base.size());
    for (std::uint64_t y = 0; y < kH; ++y) {
      for (std::uint64_t x = 0; x < kW; ++x) {
        const std::size_t i = (y * kW + x) * 4;
        // The offset 23.5 counts as 23: column 23 reads overlay column 0, or 19 when mirrored, and
        // column 43 is past the end and gives -1.
        const int qx = vntr_overlay_coord(int(x), fit.offset.x(), kOw, options.is_h_flipped);
        const int qy = vntr_overlay_coord(int(y), fit.offset.y(), kOh, options.is_v_flipped);
        // Outside the overlay the layer stays fully transparent, which leaves the base pixel as it
        // is.
        vntr_float4 o = vntr_make_float4(0, 0, 0, 0);
        if (qx >= 0 && qy >= 0) {
          const float* p = &over[(std::size_t(qy) * kOw + qx) * 4];
          o = vntr_make_float4(p[0], p[1], p[2], p[3]);
        }
        const vntr_float4 r = vntr_overlay_image(
            vntr_make_float4(base[i], base[i + 1], base[i + 2], base[i + 3]), o, options.opacity);
        expected[i] = r.x;
        expected[i + 1] = r.y;
        expected[i + 2] = r.z;
        expected[i + 3] = r.w;
      }
    }
    expect_near(out, expected, 1e-5f);
  }
}

TEST_F(OverlayDeviceTest, QueuesOfOneDeviceShareAContextAndOneDecodedLegend) {
  gpu_device_cache& devices = testing::devices();
  const auto list = devices.get_device_list(kDeviceGPU);
  ASSERT_FALSE(list.empty());
  const QueueHandle first = devices.get_command_queue(list.front()->id);
  const QueueHandle second = devices.get_command_queue(list.front()->id);
  // Two different queues are needed, or the shared texture below would prove nothing about the
  // context.
  ASSERT_NE(first, second);
  EXPECT_EQ(backend().context_of(first), backend().context_of(second));
  testing::ByteCache cache({{0, testing::flat_png(8, 4, {255, 255, 255, 128})}});
  const Texture texture = cache.get(first);
  ASSERT_TRUE(texture);
  EXPECT_EQ(cache.get(second), texture);
  EXPECT_EQ(cache.decodes, 1);
  const std::vector<float> pixels = read(texture);
  // The 8-bit alpha is divided by 256, giving 0.5; a divisor of 255 would give about 0.502 and
  // miss the tolerance.
  EXPECT_NEAR(pixels[3], 128.0f / 256.0f, 1e-6f);
  devices.return_command_queue(first);
  devices.return_command_queue(second);
}

// The cache keys on the context handle, so a stored texture must keep its context: an
// OpenCL image holds a reference on it.
TEST_F(OverlayDeviceTest, AStoredLegendHoldsItsContext) {
  const QueueHandle q = queue();  // installs the back end
  const auto context = static_cast<cl_context>(backend().context_of(q));
  const auto references = [&] {
    cl_uint count = 0;
    EXPECT_EQ(clGetContextInfo(context, CL_CONTEXT_REFERENCE_COUNT, sizeof count, &count, nullptr),
              CL_SUCCESS);
    return count;
  };
  // Counted before the cache exists, so the rise measured below comes from storing the legend.
  const cl_uint before = references();
  testing::ByteCache cache({{0, testing::flat_png(8, 4, {255, 255, 255, 128})}});
  ASSERT_TRUE(cache.get(q));
  // Asks only for a rise, not for a fixed number of references. The cache is still in scope here
  // and holds the texture.
  EXPECT_GT(references(), before);
}

TEST_F(OverlayDeviceTest, EmbeddedLegendsDecodeTo3840By2160) {
  const QueueHandle queue = testing::queue();
  // The two instances have different types, so they are cast to the base class to share one list.
  for (overlay::image_cache* cache : {static_cast<overlay::image_cache*>(
                                          &overlay::false_color_gradient_image::instance()),
                                      static_cast<overlay::image_cache*>(
                                          &overlay::false_color_scale_image::instance())}) {
    for (int index : {0, 1, 2}) {
      const Texture legend = cache->get(queue, index);
      ASSERT_TRUE(legend);
      EXPECT_EQ(legend->get_width(), 3840u);
      EXPECT_EQ(legend->get_height(), 2160u);
      // A second request returns the same texture, not an equal copy.
      EXPECT_EQ(cache->get(queue, index), legend);
    }
    // The tables end at index 2; an index beyond them gives an empty texture.
    EXPECT_FALSE(cache->get(queue, 3));
  }
}

}  // namespace
}  // namespace vantrell
