// The vignette context: its listing, its frame writes with the centre's quarter turn, the
// overlay's drags reaching the State, and "Disable All Tools".
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using VignetteTest = ContextTest;

// The common end of the listing lines of the sliders. It starts with a space because it is
// appended directly after the script name.
const std::string kSlider = R"( increment 1 type Scale coordinates Canonical evaluate on animates on enabled on)";
const std::string kBoolean = R"( hint "" evaluate on animates off enabled on)";

TEST_F(VignetteTest, ListsTheVignetteGroup) {
  const std::vector<std::string> expected{
      R"(group vignetteGroup "Vignette" short "Vignette" long "Vignette" hint "Vignette" script "vignetteGroup" )"
      R"(enabled on open on)",
      R"(double vignetteExposure "Exposure" default -0.25 range [-2, 2] short "Exposure" long "Exposure" )"
      R"(hint "Apply Vignette Exposure" script "vignetteExposure")" + kSlider,
      R"(double vignetteGradientSize "Size" default 50 range [0, 100] short "Size" long "Size" )"
      R"(hint "Apply Vignette Size" script "vignetteGradientSize")" + kSlider,
      R"(double vignetteGradientFeather "Feather" default 100 range [0, 100] short "Feather" long "Feather" )"
      R"(hint "Apply Vignette Feather" script "vignetteGradientFeather")" + kSlider,
      R"(boolean vignettePositionInteraction "Interaction" default 0 secret short "Interaction" )"
      R"(long "Interaction" hint "" script "vignettePositionInteraction" evaluate on animates off enabled on)",
      R"(double vignetteRatio "Aspect Ratio" default 0 range [-100, 100] short "Aspect Ratio" long "Aspect Ratio" )"
      R"(hint "Apply Vignette Aspect Ratio" script "vignetteRatio")" + kSlider,
      R"(double2d vignettePosition "Center" default 0 0 short "vignettePosition" long "vignettePosition" )"
      R"(hint "Position of Vignette Center" script "vignettePosition" increment 1 type Plain )"
      R"(coordinates Canonical host-handle off evaluate on animates on enabled on)",
      R"(boolean vignetteMaskMode "Mask Mode" default 0 short "Mask Mode" long "Mask Mode" hint "" )"
      R"(script "vignetteMaskMode" evaluate on animates off enabled on)",
      R"(boolean vignetteEnabled "Enabled" default 0 short "Enabled" long "Enabled" hint "" )"
      R"(script "vignetteEnabled" evaluate on animates off enabled on)",
  };
  // The group is listed twice, with only the default-on mask differing. With the tool's bit in
  // that mask the default of vignetteEnabled goes from 0 to 1. The second check takes the last
  // line, so it relies on the enabled row closing the group.
  create({.tool_mask = 0x1000});
  EXPECT_EQ(group_listing("vignetteGroup"), expected);
  release();
  create({.tool_mask = 0x1000, .default_on_mask = 0x1000});
  EXPECT_EQ(group_listing("vignetteGroup").back(),
            R"(boolean vignetteEnabled "Enabled" default 1 short "Enabled" long "Enabled" hint "" )"
            R"(script "vignetteEnabled" evaluate on animates off enabled on)");
}

TEST_F(VignetteTest, FrameWritesTheParameters) {
  create();
  set("vignetteExposure", numbers({1.5}));
  set("vignetteGradientSize", numbers({20.0}));
  set("vignetteGradientFeather", numbers({40.0}));
  set("vignetteRatio", numbers({-30.0}));
  set("vignetteMaskMode", numbers({1.0}));
  set("vignetteEnabled", numbers({1.0}));
  // One frame is taken after all the parameters are set, and every expectation reads that same
  // State.
  const State state = frame();
  const auto& v = state.vignette_options;
  EXPECT_EQ(v.exposure.value, 1.5f);
  // The two sliders share one array: size is element 0 and feather element 1.
  EXPECT_EQ(v.gradient[0].value, 20.0f);
  EXPECT_EQ(v.gradient[1].value, 40.0f);
  EXPECT_EQ(v.ratio.value, -30.0f);
  // The frame writes the value and must leave the range around it alone.
  EXPECT_EQ(v.ratio.in_min, -100.0f);
  EXPECT_TRUE(v.mask_view.mode);
  EXPECT_TRUE(v.enabled);
  EXPECT_FALSE(v.position.in_progress);
  // No parameter in the group sets the opacity, so it has to pass through the frame with its
  // default.
  EXPECT_EQ(v.opacity, get_default_state().vignette_options.opacity);
  EXPECT_EQ(v.mask_view.level, 1.0f);
}

// The turn needs all three conditions at once: overscan included, overscan enabled and orientation
// 1. Each later row drops just one of them and expects the centre as it was set.
TEST_F(VignetteTest, CentreTurnsOnlyWithAHorizontalOverscanFrame) {
  const struct {
    bool include;
    bool enabled;
    std::int32_t orientation;
    // The quarter turn maps (x, y) to (y, -x), so (0.5, 0.2) becomes (0.2, -0.5).
    std::array<float, 2> coord;
  } cases[] = {{true, true, 1, {0.2f, -0.5f}},
               {false, true, 1, {0.5f, 0.2f}},
               {true, false, 1, {0.5f, 0.2f}},
               {true, true, 0, {0.5f, 0.2f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.include << c.enabled << c.orientation);
    create();
    set("vignettePosition", numbers({0.5, 0.2}));
    State incoming = get_default_state();
    incoming.overscan.include = c.include;
    incoming.overscan.enabled = c.enabled;
    incoming.overscan.film_orientation = c.orientation;
    // The overscan settings come in with the State handed to the update, not from parameters, so
    // the vignette update depends on what that State already holds.
    EXPECT_EQ(update(Tool::Vignette, incoming).vignette_options.position.coord, c.coord);
    release();
  }
}

TEST_F(VignetteTest, OverlayDragReachesTheCentreAndHoldsInProgressBetweenPressAndRelease) {
  create();
  // Pen positions are in project pixels, while the centre runs from -1 to 1 on each axis. With
  // 1920 by 1080, x 960 gives 0, x 1920 gives 1 and x 0 gives -1.
  instance->set_project_size(1920.0, 1080.0);
  auto overlay = instance->create_overlay();
  ASSERT_TRUE(overlay) << overlay.error();
  // Every call renders a new frame, so each check sees the parameters as the latest pen action
  // left them.
  const auto position = [&] { return frame().vignette_options.position; };
  EXPECT_FALSE(position().in_progress);
  EXPECT_EQ((*overlay)->pen_down({960.0, 540.0}), kOfxStatOK);
  EXPECT_TRUE(position().in_progress);
  EXPECT_EQ(position().coord, (std::array<float, 2>{0.0f, 0.0f}));
  EXPECT_EQ((*overlay)->pen_motion({1920.0, 1080.0}), kOfxStatOK);
  EXPECT_TRUE(position().in_progress);
  EXPECT_EQ((*overlay)->pen_up({1920.0, 1080.0}), kOfxStatOK);
  // Kept in a variable so that the flag and the coordinates come from the same frame.
  const auto released = position();
  EXPECT_FALSE(released.in_progress);
  EXPECT_EQ(released.coord, (std::array<float, 2>{1.0f, 1.0f}));
  EXPECT_EQ((*overlay)->pen_down({0.0, 540.0}), kOfxStatOK);
  // Losing the focus in the middle of a drag has to end it just as a release does, or the flag
  // would stay set with no pen_up to clear it. The centre keeps the place of the press, (-1, 0),
  // with no motion needed in between.
  EXPECT_EQ((*overlay)->lose_focus(), kOfxStatOK);
  const auto lost = position();
  EXPECT_FALSE(lost.in_progress);
  EXPECT_EQ(lost.coord, (std::array<float, 2>{-1.0f, 0.0f}));
}

TEST_F(VignetteTest, DisableAllToolsSwitchesItOff) {
  create();
  set("vignetteEnabled", numbers({1.0}));
  EXPECT_TRUE(frame().vignette_options.enabled);
  // The change is reported as a user edit, the way a host reports a pressed button.
  change("allDisableButton", kOfxChangeUserEdited);
  // The button changes the parameter itself and not just one frame, so the switch in the panel
  // agrees with the State and later frames stay off.
  EXPECT_EQ(instance->param("vignetteEnabled")->value_at(0.0), numbers({0.0}));
  EXPECT_FALSE(frame().vignette_options.enabled);
}

}  // namespace
}  // namespace vantrell::ofx::testing
