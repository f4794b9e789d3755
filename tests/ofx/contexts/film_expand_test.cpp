// The film expand context: its listing, its frame writes and "Disable All Tools".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using FilmExpandTest = ContextTest;

TEST_F(FilmExpandTest, ListsTheExpandGroup) {
  const std::vector<std::string> expected{
      R"(group blurGroup "Expand" short "Expand" long "Expand" hint "Expand" script "blurGroup" enabled on open on)",
      R"(double blackPoint "Black Point" default 0 range [-20, 30] short "Black Point" long "Black Point" )"
      R"(hint "Apply black point correction" script "blackPoint" increment 1 type Scale coordinates Canonical )"
      R"(evaluate on animates on enabled on)",
      R"(double whitePoint "White Point" default 100 range [30, 120] short "White Point" long "White Point" )"
      R"(hint "Apply white point correction" script "whitePoint" increment 1 type Scale coordinates Canonical )"
      R"(evaluate on animates on enabled on)",
      R"(choice colorMode "Color Mode" default 0 options [Normal, Luma] short "Color Mode" long "Color Mode" )"
      R"(hint "Choose Expanding Color Mode\n\nNormal: Normal\nLuma: Luma" script "colorMode" evaluate on )"
      R"(animates off enabled on)",
      R"(boolean expandEnabled "Enabled" default 1 short "Enabled" long "Enabled" hint "" script "expandEnabled" )"
      R"(evaluate on animates off enabled on)",
  };
  // The masks are none, this tool's own bit 0x10, and the unrelated 0x100. The box must default to
  // 1 with each of them, so this tool is on even when the mask leaves it out.
  for (std::uint32_t default_on : {0x0u, 0x10u, 0x100u}) {
    SCOPED_TRACE(default_on);
    create({.tool_mask = 0x10, .default_on_mask = default_on});
    EXPECT_EQ(group_listing("blurGroup"), expected);
    // Frees the instance before the next pass creates one with another mask.
    release();
  }
}

TEST_F(FilmExpandTest, FrameWritesTheParameters) {
  // The third case covers two edges. Both points sit at 30, the top of the black range and the
  // bottom of the white one, and mode index 5 lies beyond the two listed options, for which mode 0
  // is expected.
  const struct {
    double black;
    double white;
    int mode_index;
    std::int32_t mode;
  } cases[] = {{0.0, 100.0, 0, 0}, {-12.5, 110.25, 1, 1}, {30.0, 30.0, 5, 0}};
  // One instance serves all cases, which works because each case sets all three parameters again.
  create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode_index);
    set("blackPoint", numbers({c.black}));
    set("whitePoint", numbers({c.white}));
    set("colorMode", numbers({static_cast<double>(c.mode_index)}));
    const State state = frame();
    EXPECT_FLOAT_EQ(state.expand.blacks.value, static_cast<float>(c.black));
    EXPECT_FLOAT_EQ(state.expand.whites.value, static_cast<float>(c.white));
    EXPECT_EQ(state.expand.value.mode, c.mode);
    // Impact and the limits have no parameters of their own and must stay fixed whatever the
    // sliders say; -20 and 120 match the ends of the listed slider ranges.
    EXPECT_EQ(state.expand.value.impact, 1.0f);
    EXPECT_EQ(state.expand.blacks.min, -20.0f);
    EXPECT_EQ(state.expand.whites.max, 120.0f);
  }
}

TEST_F(FilmExpandTest, SlidersAreReadAtTheFrameTime) {
  create();
  instance->param("blackPoint")->set_value_at(0.0, numbers({-10.0}));
  // With keys of -10 at time 0 and 10 at time 10, time 5 gives 0. That is also the slider's
  // default, so the second read, which must give 10, proves that the keys are used.
  instance->param("blackPoint")->set_value_at(10.0, numbers({10.0}));
  EXPECT_FLOAT_EQ(frame(5.0).expand.blacks.value, 0.0f);
  EXPECT_FLOAT_EQ(frame(10.0).expand.blacks.value, 10.0f);
}

TEST_F(FilmExpandTest, DisableAllToolsSwitchesItOff) {
  create();
  // This tool is on by default, so nothing has to be switched on first; the check makes sure that
  // the button really has something to turn off.
  EXPECT_TRUE(frame().expand.enabled);
  change("allDisableButton", kOfxChangeUserEdited);
  // The parameter is cleared as well as the state, so later frames stay off until the box is
  // ticked again.
  EXPECT_EQ(instance->param("expandEnabled")->value_at(0.0), numbers({0.0}));
  EXPECT_FALSE(frame().expand.enabled);
}

}  // namespace
}  // namespace vantrell::ofx::testing
