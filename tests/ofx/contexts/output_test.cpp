// The output context: its listing, the impact a frame writes, and "Disable All Tools",
// which leaves it alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using OutputTest = ContextTest;

TEST_F(OutputTest, ListsTheOutputGroup) {
  // Bit 0x10000 alone is enough to define the output group; no other tool has to be present.
  create({.tool_mask = 0x10000});
  const std::vector<std::string> expected{
      R"(group outputGroup "Output" short "Output" long "Output" hint "Output Group" script "outputGroup" )"
      R"(enabled on open off)",
      R"(double outputImpact "Total Impact" default 100 range [0, 100] short "Total Impact" long "Total Impact" )"
      R"(hint "Apply global film impact correction" script "outputImpact" increment 1 type Scale )"
      R"(coordinates Canonical evaluate on animates on enabled on)",
  };
  EXPECT_EQ(group_listing("outputGroup"), expected);
}

TEST_F(OutputTest, FrameWritesTheImpactAtItsTime) {
  create();
  // A new instance starts at 100, the listed default.
  EXPECT_EQ(frame().output.opacity.value, 100.0f);
  for (double impact : {0.0, 50.0, 100.0}) {
    set("outputImpact", numbers({impact}));
    EXPECT_EQ(frame().output.opacity.value, static_cast<float>(impact));
  }
  // Two keys, 0 at time 0 and 80 at time 4. A frame at time 1 is a quarter of the way, so it gets
  // 80 / 4 = 20, which shows that the value is read at the frame's time.
  instance->param("outputImpact")->set_value_at(0.0, numbers({0.0}));
  instance->param("outputImpact")->set_value_at(4.0, numbers({80.0}));
  EXPECT_EQ(frame(1.0).output.opacity.value, 20.0f);
}

TEST_F(OutputTest, DisableAllToolsLeavesTheImpact) {
  create();
  set("outputImpact", numbers({40.0}));
  // The 40 set before is neither the default 100 nor 0, so a reset and a switch-off would both
  // show up in the parameter or in the next frame.
  change("allDisableButton", kOfxChangeUserEdited);
  EXPECT_EQ(instance->param("outputImpact")->value_at(0.0), numbers({40.0}));
  EXPECT_EQ(frame().output.opacity.value, 40.0f);
}

}  // namespace
}  // namespace vantrell::ofx::testing
