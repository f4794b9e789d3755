// The colour checker context: its listing, the chart a frame writes, and "Disable All Tools",
// which leaves it alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofx/contexts/color_checker_context.h"
#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using ColorCheckerTest = ContextTest;

// Not part of the config's usual tool mask, so a plain `create()` gives an instance without the
// checker's parameters. One test below relies on that.
constexpr std::uint32_t kColorChecker = 0x80000000;

// Unlike blur, this tool ignores its own bit in the default-on mask: both masks must give the same
// listing, with Enabled at 0.
TEST_F(ColorCheckerTest, ListsTheCheckerGroupWithEnabledOffWhateverTheMask) {
  const std::vector<std::string> expected{
      R"(group cc_Group "Color Checker Generator" short "Color Checker Generator" long "Color Checker Generator" )"
      R"(hint "Color Checker Group" script "cc_Group" enabled on open on)",
      R"(choice cc_Selector "CC Type" default 0 options [SG140, R0 (Korvath Lab), SG96, R0 (Korvath Lab), )"
      R"(CC24 Passport] short "CC Type" long "CC Type" hint "CC Type\n\nSG140, R0 (Korvath Lab): SG140, R0 )"
      R"((Korvath Lab)\nSG96, R0 (Korvath Lab): SG96, R0 (Korvath Lab)\nCC24 Passport: CC24 Passport" )"
      R"(script "cc_Selector" evaluate on animates off enabled on)",
      R"(boolean cc_Enabled "Enabled" default 0 short "Enabled" long "Enabled" hint "" script "cc_Enabled" )"
      R"(evaluate on animates off enabled on)",
  };
  for (const std::uint32_t default_on : {0x100u, kColorChecker}) {
    SCOPED_TRACE(default_on);
    create({.tool_mask = kColorChecker, .default_on_mask = default_on});
    EXPECT_EQ(group_listing("cc_Group"), expected);
    release();
  }
}

// Each case starts from the same incoming State with chart 1, so results of 2 and 0 prove that the
// parameter overwrites it. Index 7 lies past the three options and must give chart 0, not the
// incoming 1.
TEST_F(ColorCheckerTest, FrameWritesTheChosenChart) {
  const struct {
    double index;
    std::int32_t chart;
  } cases[] = {{2, 2}, {1, 1}, {0, 0}, {7, 0}};
  create({.tool_mask = kColorChecker});
  State incoming = get_default_state();
  incoming.color_checker.chart_index = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    set("cc_Selector", numbers({c.index}));
    EXPECT_EQ(update(Tool::ColorChecker, incoming).color_checker.chart_index, c.chart);
  }
  set("cc_Enabled", numbers({1.0}));
  EXPECT_TRUE(frame().color_checker.enabled);
}

TEST_F(ColorCheckerTest, WithoutItsParametersAFrameWritesChartZeroAndKeepsEnabled) {
  create();
  State incoming = get_default_state();
  incoming.color_checker.chart_index = 2;
  incoming.color_checker.enabled = true;
  // `table_context` keeps the instance's masks unchanged, so this context runs with neither the
  // tool's bit nor its parameters.
  const State out = table_context(color_checker_table()).update_state(incoming, OFX::RenderArguments{});
  // The two fields fall back differently: the chart drops from the incoming 2 to 0, while the
  // enabled flag passes through.
  EXPECT_EQ(out.color_checker.chart_index, 0);
  EXPECT_TRUE(out.color_checker.enabled);
}

// The button must leave both the switch and the chosen chart alone. Both are set away from their
// defaults first, so a reset of either would show in the parameter or in the State.
TEST_F(ColorCheckerTest, DisableAllToolsLeavesIt) {
  create({.tool_mask = kColorChecker});
  set("cc_Selector", numbers({2.0}));
  set("cc_Enabled", numbers({1.0}));
  change("allDisableButton", kOfxChangeUserEdited);
  EXPECT_EQ(instance->param("cc_Enabled")->value_at(0.0), numbers({1.0}));
  const State state = frame();
  EXPECT_TRUE(state.color_checker.enabled);
  EXPECT_EQ(state.color_checker.chart_index, 2);
}

}  // namespace
}  // namespace vantrell::ofx::testing
