#include "kernels/color_head.h"

#include <gtest/gtest.h>

#include "framework/shaders/shared/color_head.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

using recording::Launch;

class ColorHeadTest : public testing::RecordingTest {
 protected:
  Texture frame() {
    return TextureHolder::Make(queue_,
                               make_texture_desc_2d(16, 9, kPixelFloat, true, kMemWorkTexture));
  }
  template <class K>
  Launch run(K& kernel) {
    backend_->clear();
    kernel.process();
    const auto launches = backend_->launches();
    EXPECT_EQ(launches.size(), 1u);
    return launches.at(0);
  }
  Launch run_head(const State& state) {
    ColorHeadKernel kernel(queue_, state, frame(), frame());
    return run(kernel);
  }
};

TEST_F(ColorHeadTest, ToningOffSendsNoTones) {
  State state;
  state.print_options.toning.shadows.value = 100.0f;
  state.print_options.toning.midtones.value = -50.0f;
  state.print_options.toning.highlights.value = 25.0f;
  const Launch off = run_head(state);
  for (int i = 8; i <= 10; ++i) EXPECT_EQ(float_arg(off, i), 0.0f) << i;
  state.print_options.toning.enabled = true;
  const Launch on = run_head(state);
  EXPECT_FLOAT_EQ(float_arg(on, 8), 0.8f);
  EXPECT_FLOAT_EQ(float_arg(on, 9), -0.325f);
  EXPECT_FLOAT_EQ(float_arg(on, 10), 0.2f);
}

TEST_F(ColorHeadTest, BlendingModeComesFromPreserveDensityOnly) {
  const struct {
    VNTR_BlendingMode stored;
    bool preserve_density;
    std::int32_t sent;
  } cases[] = {{VNTR_Normal, false, 0},
               {VNTR_Normal, true, 2},
               {static_cast<VNTR_BlendingMode>(5), false, 0},
               {VNTR_Color, false, 0},
               {static_cast<VNTR_BlendingMode>(7), true, 2}};
  for (const auto& c : cases) {
    State state;
    state.print_options.color_head.blending.mode = c.stored;
    state.print_options.color_head.preserve_density = c.preserve_density;
    EXPECT_EQ(int_arg(run_head(state), 12), c.sent) << c.stored << " " << c.preserve_density;
  }
}

TEST_F(ColorHeadTest, FilterExposureAndOpacityArguments) {
  State state;
  auto& head = state.print_options.color_head;
  const Launch defaults = run_head(state);
  EXPECT_EQ(float_arg(defaults, 3), 0.0f);
  EXPECT_EQ(float_arg(defaults, 6), 1.0f);
  EXPECT_EQ(float_arg(defaults, 7), 1.0f);  // the landed default, 100
  EXPECT_EQ(float_arg(defaults, 11), 1.0f);
  head.yellow.value = 25.0f;
  head.magenta.value = -50.0f;
  head.cyan.value = 10.0f;
  head.preserve_exposure.value = 0.0f;
  head.blending.opacity.value = 40.0f;
  const Launch set = run_head(state);
  EXPECT_FLOAT_EQ(float_arg(set, 3), 0.5f);
  EXPECT_FLOAT_EQ(float_arg(set, 4), -1.0f);
  EXPECT_FLOAT_EQ(float_arg(set, 5), 0.2f);
  EXPECT_EQ(float_arg(set, 6), 1.0f);
  EXPECT_EQ(float_arg(set, 7), 0.0f);
  EXPECT_FLOAT_EQ(float_arg(set, 11), 0.4f);
}

TEST_F(ColorHeadTest, MaskPlaceholderIsMadeOnceAndTheChainsMaskReplacesIt) {
  ColorHeadKernel kernel(queue_, State{}, frame(), frame());
  const TextureHolder* placeholder = texture_arg(run(kernel), 2);
  TextureDesc expected = kernel.get_source()->get_desc();
  expected.width = expected.height = 1;
  EXPECT_EQ(placeholder->get_desc(), expected);
  EXPECT_EQ(texture_arg(run(kernel), 2), placeholder);
  EXPECT_EQ(kernel.get_overscan_mask().get(), placeholder);
  const Texture mask = frame();
  kernel.set_overscan_mask(mask);
  EXPECT_EQ(texture_arg(run(kernel), 2), mask.get());
}

TEST_F(ColorHeadTest, SaturationArguments) {
  for (const float value : {100.0f, 0.0f, 30.0f}) {
    State state;
    state.print_options.saturation.value = value;
    FilmSaturationKernel kernel(queue_, state, frame(), frame());
    const Launch launch = run(kernel);
    EXPECT_EQ(launch.kernel_name, FilmSaturationKernel::kName);
    EXPECT_EQ(float_arg(launch, 2), 0.0f);
    EXPECT_FLOAT_EQ(float_arg(launch, 3), value / 100.0f);
  }
}

// Each filter adds its complementary colour: yellow most to blue, magenta to green, cyan to
// red; the sum is a third of the three, times the compensation.
TEST(ColorHeadMathsTest, FiltrationAddsTheComplementaryColours) {
  const vntr_float4 y = vntr_color_head_filtration(1.0f, 0.0f, 0.0f, 1.0f);
  const vntr_float4 m = vntr_color_head_filtration(0.0f, 1.0f, 0.0f, 1.0f);
  const vntr_float4 c = vntr_color_head_filtration(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(y.z, (1.0f - 28.0f / 255.0f) / 3.0f);
  EXPECT_GT(y.z, y.y);
  EXPECT_GT(y.y, y.x);
  EXPECT_FLOAT_EQ(m.y, (1.0f - 24.0f / 255.0f) / 3.0f);
  EXPECT_FLOAT_EQ(m.x, m.z);
  EXPECT_FLOAT_EQ(c.x, (1.0f - 29.0f / 255.0f) / 3.0f);
  EXPECT_GT(c.x, c.y);
  const vntr_float4 all = vntr_color_head_filtration(0.5f, -0.25f, 1.0f, 2.0f);
  EXPECT_FLOAT_EQ(all.x, 2.0f * (0.5f * y.x - 0.25f * m.x + c.x));
}

}  // namespace
}  // namespace vantrell
