// The overlay kernel's fit and argument table, and the overlay image cache, on the recording
// back end.
#include "kernels/overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/shaders/shared/overlay.h"
#include "kernels/overlay_image_cache.h"
#include "tests/kernels/overlay_fixture.h"
#include "tests/support/recording_fixture.h"
#include "tests/kernels/launch_args.h"

namespace vantrell {
namespace {

// Checks the overlay kernel and the image cache from the launches the recording back end notes
// down, without a device. The kernel fits its overlay as soon as it has both an overlay and a
// destination, resampling only when the size differs, and process() then binds the fitted texture
// or copies the source when there is none. The cache tests count decodes to show what is stored
// per context and what is tried again. The shared overlay maths is called directly with small
// numbers.
class OverlayTest : public testing::RecordingTest {};

TEST_F(OverlayTest, FitsA3840By2160OverlayIntoDestinations) {
  // The overlay keeps its 16:9 shape, its size is cut to whole pixels and the offset centres that
  // cut size. For 1920 x 800 the width is 800 * 3840 / 2160 = 1422.2, so 1422, and x is (1920 -
  // 1422) / 2 = 249. For 1080 x 1920 the height 607.5 becomes 607 and y is 656.5.
  const struct {
    std::uint64_t W, H, w, h;
    float x, y;
  } cases[] = {{1920, 1080, 1920, 1080, 0, 0},
               {4096, 2160, 3840, 2160, 128, 0},
               {1920, 800, 1422, 800, 249, 0},
               {1080, 1920, 1080, 607, 0, 656.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H);
    const OverlayKernel::Fit f = OverlayKernel::fit(c.W, c.H, 3840, 2160);
    EXPECT_EQ(f.width, c.w);
    EXPECT_EQ(f.height, c.h);
    EXPECT_EQ(f.offset.x(), c.x);
    EXPECT_EQ(f.offset.y(), c.y);
  }
}

TEST_F(OverlayTest, BindsTheFittedOverlayAndItsOptionsAfterResamplingIt) {
  const Texture overlay = texture(3840, 2160);
  OverlayKernel kernel(queue_, texture(1920, 800), texture(1920, 800), overlay, {0.75f, true, false},
                       1);
  // The constructor has already resampled the overlay. This launch must be read now, because
  // only_launch() clears the record.
  const auto resampled = backend_->launches();
  ASSERT_EQ(resampled.size(), 1u);
  EXPECT_EQ(resampled[0].kernel_name, "kernel_bicubic");
  EXPECT_EQ(texture_arg(resampled[0], 0), overlay.get());
  const Texture fitted = kernel.get_fitted_overlay();
  ASSERT_TRUE(fitted);
  EXPECT_EQ(texture_arg(resampled[0], 1), fitted.get());
  EXPECT_EQ(fitted->get_width(), 1422u);
  EXPECT_EQ(fitted->get_height(), 800u);

  // Exactly one launch is expected, so process() reuses the fitted overlay and does not resample
  // it again.
  const recording::Launch launch = testing::only_launch(*backend_, kernel);
  EXPECT_EQ(launch.kernel_name, "kernel_overlay_image");
  EXPECT_EQ(texture_arg(launch, 2), fitted.get());
  EXPECT_EQ(std::get<float>(launch.at(3).value), 0.75f);
  EXPECT_EQ(std::get<bool>(launch.at(4).value), true);
  EXPECT_EQ(std::get<bool>(launch.at(5).value), false);
  EXPECT_EQ(std::get<math::float2>(launch.at(6).value), (math::float2{249.0f, 0.0f}));
  // The offset at index 6 is the last argument.
  EXPECT_THROW(launch.at(7), std::exception);
}

TEST_F(OverlayTest, AnOverlaySetWithoutADestinationIsFittedByTheNextDestination) {
  OverlayKernel kernel(queue_, {}, {}, {}, {}, 0);
  // With no destination there is no size to fit to, so the overlay is only kept for later.
  kernel.set_overlay(texture(3840, 2160));
  EXPECT_FALSE(kernel.get_fitted_overlay());
  EXPECT_TRUE(backend_->launches().empty());
  kernel.set_destination(texture(1920, 1080));
  ASSERT_TRUE(kernel.get_fitted_overlay());
  EXPECT_EQ(kernel.get_fitted_overlay()->get_width(), 1920u);
  // The same overlay at the same size is not fitted again.
  backend_->clear();
  // The destination is replaced by another texture of equal size, so it is the size that decides
  // whether to fit again.
  kernel.set_destination(texture(1920, 1080));
  kernel.set_overlay(kernel.get_overlay());
  EXPECT_TRUE(backend_->launches().empty());
}

TEST_F(OverlayTest, AnOverlayFittingAtItsOwnSizeIsUsedUnresampled) {
  const Texture overlay = texture(3840, 2160);
  OverlayKernel kernel(queue_, {}, texture(4096, 2160), overlay, {}, 1);
  // The caller's own texture is used here, not a copy of it.
  EXPECT_EQ(kernel.get_fitted_overlay(), overlay);
  EXPECT_TRUE(backend_->launches().empty());
  EXPECT_EQ(kernel.args().offset, (math::float2{128.0f, 0.0f}));
}

TEST_F(OverlayTest, WithoutAFittedOverlayCopiesTheSourceAndBindsNoOverlay) {
  const Texture source = texture(16, 8);
  const Texture destination = texture(16, 8);
  OverlayKernel kernel(queue_, source, destination, {}, {}, 1);
  const recording::Launch copy = testing::only_launch(*backend_, kernel);
  EXPECT_EQ(copy.kernel_name, "kernel_vantrell_pass");
  EXPECT_EQ(texture_arg(copy, 0), source.get());
  EXPECT_EQ(texture_arg(copy, 1), destination.get());
  // In place there is nothing to copy.
  backend_->clear();
  // Source and destination are the same texture, so even the copy is skipped.
  kernel.process(source, source);
  EXPECT_TRUE(backend_->launches().empty());
}

TEST_F(OverlayTest, OverlayMathsFlipsAndMixesByAlphaThenOpacity) {
  // Column 130 less the offset 128 is 2, or 100 - 1 - 2 = 97 when mirrored. Columns 127 and 228
  // fall just before and just after the 100 columns and give -1.
  EXPECT_EQ(vntr_overlay_coord(130, 128.0f, 100, 0), 2);
  EXPECT_EQ(vntr_overlay_coord(130, 128.0f, 100, 1), 97);
  EXPECT_EQ(vntr_overlay_coord(127, 128.0f, 100, 0), -1);
  EXPECT_EQ(vntr_overlay_coord(228, 128.0f, 100, 0), -1);
  EXPECT_EQ(vntr_overlay_coord(656, 656.5f, 607, 0), 0);  // the offset's integer part
  const vntr_float4 base = vntr_make_float4(0.2f, 0.4f, 0.6f, 0.3f);
  const vntr_float4 over = vntr_make_float4(1.0f, 1.0f, 1.0f, 0.5f);
  // The weight is alpha times opacity. At 0.5 * 1 red is 0.2 + 0.8 * 0.5 = 0.6; at 0.5 * 0.5 it is
  // 0.2 + 0.8 * 0.25 = 0.4. The base alpha 0.3 is kept.
  const vntr_float4 full = vntr_overlay_image(base, over, 1.0f);
  EXPECT_FLOAT_EQ(full.x, 0.6f);
  EXPECT_FLOAT_EQ(full.z, 0.8f);
  EXPECT_EQ(full.w, 0.3f);
  const vntr_float4 half = vntr_overlay_image(base, over, 0.5f);
  EXPECT_FLOAT_EQ(half.x, 0.4f);
  const vntr_float4 transparent = vntr_overlay_image(base, vntr_make_float4(0, 0, 0, 0), 1.0f);
  EXPECT_EQ(transparent.x, base.x);
}

TEST_F(OverlayTest, CacheDecodesOncePerContext) {
  // Made-up handle values that serve only as keys. The first is joined to the context of queue_,
  // the second is left apart from it.
  const QueueHandle same_context = reinterpret_cast<QueueHandle>(0x21);
  const QueueHandle other_context = reinterpret_cast<QueueHandle>(0x22);
  backend_->share_context(same_context, queue_);
  testing::ByteCache cache({{0, testing::flat_png(10, 6, {30, 20, 10, 255})}});
  const Texture first = cache.get(queue_);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->get_width(), 10u);
  EXPECT_EQ(first->get_desc().pixel_format, kPixelFloatFull);
  EXPECT_EQ(cache.get(queue_, 0), first);
  EXPECT_EQ(cache.decodes, 1);
  EXPECT_EQ(cache.get(same_context, 0), first);
  EXPECT_EQ(cache.decodes, 1);
  const Texture second = cache.get(other_context, 0);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(cache.decodes, 2);
  // One image, stored once for each of the two contexts.
  EXPECT_EQ(cache.size(), 2u);
}

TEST_F(OverlayTest, CacheGivesNoTextureForAMissingIndexOrCorruptBytesAndRetriesThem) {
  testing::ByteCache cache({{0, testing::flat_png(10, 6, {30, 20, 10, 255})},
                           {1, testing::kCorruptPng}});
  EXPECT_FALSE(cache.get(queue_, 5));
  // An index missing from the table is turned away before any decoding.
  EXPECT_EQ(cache.decodes, 0);
  EXPECT_FALSE(cache.get(queue_, 1));
  EXPECT_FALSE(cache.get(queue_, 1));
  // A failed decode is not remembered, so the second request decodes again and the cache stays
  // empty.
  EXPECT_EQ(cache.decodes, 2);
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(OverlayTest, LegendCachesHoldOneImageUnderThreeNames) {
  const struct {
    const overlay::image_cache& cache;
    std::uint64_t id;
    const char* stem;
  } caches[] = {{overlay::false_color_gradient_image::instance(), 3, "falsecolor_gradient"},
                {overlay::false_color_scale_image::instance(), 2, "falsecolor_scale"}};
  for (const auto& c : caches) {
    EXPECT_EQ(c.cache.get_id(), c.id);
    const auto& table = c.cache.get_table();
    ASSERT_EQ(table.size(), 3u);
    const char* suffixes[] = {"_1k", "_4k", "_8k"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(table[i].index, i);
      EXPECT_EQ(table[i].name, std::string(c.stem) + suffixes[i]);
      // Equal pointers, not just equal bytes: the three names share one embedded image.
      EXPECT_EQ(table[i].data, table[0].data);
      EXPECT_GT(table[i].size, 0u);
    }
  }
}

}  // namespace
}  // namespace vantrell
