// The tool table: its orders, and the contexts and State flags an instance gets from a mask.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ofx/tool_table.h"
#include "tests/ofx/instance/instance_plugin.h"

namespace vantrell::ofx::testing {
namespace {

// Turns an order into tool names, so that a failed comparison prints readable text instead of enum
// values.
std::vector<std::string> names(const ToolOrder& order) {
  std::vector<std::string> found;
  for (Tool tool : order) found.emplace_back(tool_row(tool).name);
  return found;
}

// All four orders hold the same 18 tools and differ only in sequence, so a new tool has to be
// entered in each. MonitorColors, for example, is created sixth but comes sixteenth in a pass,
// after the picture effects and just before Output.
TEST(ToolTableTest, FourOrders) {
  EXPECT_EQ(names(kDescriberOrder),
            (std::vector<std::string>{"Input", "FilmProfile", "FilmPrint", "FilmCompression", "FilmExpand",
                                      "MonitorColors", "Grain", "Halation", "Bloom", "Vignette", "FilmBreath",
                                      "GateWeave", "FilmDamage", "Overscan", "Output", "Export", "Blur",
                                      "ColorChecker"}));
  EXPECT_EQ(names(kInstanceOrder),
            (std::vector<std::string>{"Input", "FilmProfile", "FilmCompression", "FilmExpand", "FilmPrint",
                                      "MonitorColors", "Grain", "Halation", "Bloom", "Vignette", "FilmBreath",
                                      "GateWeave", "FilmDamage", "Overscan", "Output", "Export", "Blur",
                                      "ColorChecker"}));
  EXPECT_EQ(names(kDescribeOrder),
            (std::vector<std::string>{"Input", "FilmProfile", "FilmCompression", "FilmExpand", "FilmPrint", "Grain",
                                      "Halation", "Bloom", "FilmDamage", "FilmBreath", "GateWeave", "Overscan",
                                      "Vignette", "MonitorColors", "Output", "Export", "Blur", "ColorChecker"}));
  EXPECT_EQ(names(kPassOrder),
            (std::vector<std::string>{"Input", "FilmProfile", "FilmCompression", "FilmExpand", "FilmPrint",
                                      "Halation", "Bloom", "Grain", "FilmBreath", "FilmDamage", "GateWeave",
                                      "Overscan", "Vignette", "Blur", "ColorChecker", "MonitorColors", "Output",
                                      "Export"}));
}

// Every flag the tool table writes, by its path in the State.
std::map<std::string, bool> flags(const State& s) {
  return {
      {"input.include", s.input.include},
      {"input.enabled", s.input.enabled},
      {"input.camera.include", s.input.camera.include},
      {"input.ca_reduction.include", s.input.ca_reduction.include},
      {"input.developer.include", s.input.developer.include},
      {"film.include", s.film.include},
      {"film_compression.include", s.film_compression.include},
      {"expand.include", s.expand.include},
      {"print_options.include", s.print_options.include},
      {"print_options.enabled", s.print_options.enabled},
      {"print_options.color_head.include", s.print_options.color_head.include},
      {"print_options.color_head.enabled", s.print_options.color_head.enabled},
      {"print_options.print_media.include", s.print_options.print_media.include},
      {"output.false_colors.include", s.output.false_colors.include},
      {"grain_options.include", s.grain_options.include},
      {"halation_options.include", s.halation_options.include},
      {"bloom_options.include", s.bloom_options.include},
      {"vignette_options.include", s.vignette_options.include},
      {"film_breath.include", s.film_breath.include},
      {"gate_weave.include", s.gate_weave.include},
      {"film_damage.include", s.film_damage.include},
      {"overscan.include", s.overscan.include},
      {"output.include", s.output.include},
      {"blur_options.include", s.blur_options.include},
      {"color_checker.include", s.color_checker.include},
  };
}

// One mask with the contexts and flags it must lead to. A flag listed in neither set is expected
// to be false, so an entry left out is a check too.
struct MaskCase {
  std::uint32_t mask;
  // The contexts, in pass order.
  std::vector<std::string> contexts;
  // Flags that are 1, and flags that keep the default State's value; every other flag is 0.
  std::set<std::string> ones;
  std::set<std::string> defaults;
};

// No mask below is expected to move these two switches from their defaults, not even the one with
// every bit set.
const std::set<std::string> kPrintSwitches{"print_options.enabled", "print_options.color_head.enabled"};

// Union of two sets, which lets the cases put their default lists together from named parts.
std::set<std::string> operator+(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

std::set<std::string> all_flags_but(const std::set<std::string>& left_out) {
  std::set<std::string> found;
  // Only the keys matter here, not the values of this State. A flag added to the map is thus
  // expected to be true for the full mask without further edits.
  for (const auto& [name, value] : flags(State{})) {
    if (!left_out.contains(name)) found.insert(name);
  }
  return found;
}

class ToolMaskTest : public InstanceTest {};

// Creates one instance per mask and compares its contexts, its flags and the arguments its
// contexts were made with. The masks cover the default set, single tools, no tool and every bit.
TEST_F(ToolMaskTest, ContextsAndFlagsFollowTheWholeMask) {
  // The input flags that keep their defaults when there is no Input context. Mask 0x1 does create
  // one, so there the camera and reduction flags are left out of the defaults and must be false,
  // while "input.enabled" must be true.
  const std::set<std::string> untouched_input{"input.enabled", "input.camera.include", "input.ca_reduction.include"};
  const MaskCase cases[] = {
      {0x139BF,
       {"Input", "FilmProfile", "FilmExpand", "FilmPrint", "Bloom", "Grain", "Vignette", "MonitorColors", "Output"},
       {"input.include", "input.enabled", "input.camera.include", "input.ca_reduction.include", "film.include",
        "expand.include", "print_options.include", "print_options.color_head.include", "grain_options.include",
        "bloom_options.include", "vignette_options.include", "output.false_colors.include", "output.include"},
       kPrintSwitches},
      // FilmPrint exists for 0x4000 alone, so print and colour head are already included
      // when the film breath row comes: their switches stay as the film print context sets them.
      {0x4000,
       {"FilmPrint", "FilmBreath"},
       {"print_options.include", "print_options.color_head.include", "film_breath.include"},
       untouched_input + kPrintSwitches},
      {0x1, {"Input"}, {"input.include", "input.enabled"}, kPrintSwitches},
      {0x200, {"Halation"}, {"halation_options.include"}, untouched_input + kPrintSwitches},
      {0, {}, {}, untouched_input + kPrintSwitches},
      {0xFFFFFFFF,
       {"Input", "FilmProfile", "FilmCompression", "FilmExpand", "FilmPrint", "Halation", "Bloom", "Grain",
        "FilmBreath", "FilmDamage", "GateWeave", "Overscan", "Vignette", "Blur", "ColorChecker", "MonitorColors",
        "Output", "Export"},
       all_flags_but(kPrintSwitches),
       kPrintSwitches},
  };
  const auto defaults = flags(get_default_state());
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "mask 0x" << c.mask);
    // Creation itself records events and made contexts, so the previous round's have to go before
    // it, not after.
    Recorder::get().clear_events();
    create({.tool_mask = c.mask});
    // The set-up's frame pass visits every context once, in pass order.
    EXPECT_EQ(tools_of(only(Recorder::get().events(), "update")), c.contexts);
    // The parameter state: the time curves reset the whole colour head record of the current
    // state, its include flag too, while print and film breath are off.
    for (const auto& [name, value] : flags(core().param_state())) {
      // Membership in the first set decides at once. Otherwise the flag is true only if it is
      // listed as a default and the default State has it true.
      const bool expected = c.ones.contains(name) || (c.defaults.contains(name) && defaults.at(name));
      EXPECT_EQ(value, expected) << name;
    }
    for (const Made& made : Recorder::get().made()) {
      // The full mask 0xFFFFFFFF does not fit a signed 32-bit value and arrives as -1, so the
      // expected side is cast the same way.
      EXPECT_EQ(made.args.tool_mask, static_cast<std::int32_t>(c.mask));
      EXPECT_EQ(made.args.default_on_mask, 256);
      EXPECT_EQ(made.args.effect, &core());
      // True for the Halation context alone, and only without bit 0x400: mask 0x200 hides the
      // control, the full mask shows it.
      EXPECT_EQ(made.args.hide_halation_defringe, made.tool == Tool::Halation && !(c.mask & 0x400));
    }
    release();
  }
}

// Creation follows an order of its own, distinct from the pass order. With every bit set each tool
// gets a context, so the list can be compared with the complete table.
TEST_F(ToolMaskTest, AnInstanceMakesItsContextsInCreationOrder) {
  create({.tool_mask = 0xFFFFFFFF});
  std::vector<std::string> made;
  for (const Made& m : Recorder::get().made()) made.emplace_back(tool_row(m.tool).name);
  EXPECT_EQ(made, names(kInstanceOrder));
}

TEST(ToolTableMakerTest, AToolWithoutMakerGetsAPassThroughContext) {
  // The maker table is shared by the whole process, so the replaced maker is kept and put back at
  // the end for the tests that follow.
  const ContextMaker previous = set_context_maker(Tool::Bloom, nullptr);
  const auto made = make_context(Tool::Bloom, {.tool_mask = 0x800});
  ASSERT_NE(made, nullptr);
  State state;
  state.bloom_options.impact.value = 17.0f;
  // Any value that comes back unchanged shows the pass-through; 17 is simply easy to recognise.
  EXPECT_EQ(made->update_state(state, {}).bloom_options.impact.value, 17.0f);
  // The mask decides before the maker does: without bit 0x800 the mask is 0x131BF, and there is no
  // context at all, not even a pass-through one.
  EXPECT_EQ(make_context(Tool::Bloom, {.tool_mask = 0x139BF & ~0x800}), nullptr);
  set_context_maker(Tool::Bloom, previous);
}

}  // namespace
}  // namespace vantrell::ofx::testing
