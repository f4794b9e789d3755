// The overscan context: its listing, the gate and shape menus over the gate repository, the
// saved menus of a reloaded project, the frame writes and the gate image cache's refresh.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gpu/recording/recording_backend.h"
#include "resources/gate_repository.h"
#include "resources/gates_cache.h"
#include "tests/ofx/contexts/profile_context_fixture.h"

namespace vantrell::ofx::testing {
namespace {

using Strings = std::vector<std::string>;

// Bit 0x200000 defines the overscan tool. The rest, 0x139BF, does not contain it.
constexpr std::uint32_t kWithOverscan = 0x139BF | 0x200000;
const std::string kGates = "overscanGateSelector";
const std::string kShapes = "overscanGateShapeShapeSelector";
// In menu order. Index 4, the Academy Super 35mm gate, is the default one, and prepare_gate_frame
// relies on that position.
const Strings kGateIds{"film_gates_super_8mm_133",          "film_gates_standard_16mm_137",
                       "film_gates_super_16mm_166",         "film_gates_ultra_16mm_185",
                       "film_gates_academy_super_35mm_137", "film_gates_widescreen_35mm_185",
                       "film_gates_ultra_panavision_65mm_276"};
// The shapes of most gates used here, in menu order, the first being the fallback. The Super 16mm
// 1.66 gate spells the second one with a capital S, and ids are compared exactly, so tests for
// that gate change entry 1.
const Strings kShapeIds{"film_gate_neat_normal", "film_gate_neat_sharp", "film_gate_neat_rounded", "film_gate_empty"};

class OverscanTest : public ProfileContextTest {
 protected:
  void SetUp() override {
    ProfileContextTest::SetUp();
    // Gate frames are made through the process-wide backend, so the recording one has to be in
    // place before a test asks the cache for a frame.
    set_backend(std::make_shared<recording::RecordingBackend>());
  }
  void TearDown() override {
    // The base class tears down while the backend is still set. Clearing it comes last and keeps
    // it from reaching the next test.
    ProfileContextTest::TearDown();
    set_backend(nullptr);
  }
  // The saved menus, as a project reload meets them: a new context's first frame.
  State reopen(const std::string& gate, const std::string& shape) {
    // Written straight to the parameters with no change report, so no change pass refills the
    // shape menu or resets the shape before the frame does its work.
    param(kGates).set_value(text(gate));
    param(kShapes).set_value(text(shape));
    // Starts from the default State, so a gate or shape that differs from the default can only
    // have come from the menus.
    return update(Tool::Overscan, get_default_state());
  }
  // Gate frames the process-wide gate image cache holds after one frame of the default gate.
  std::size_t prepare_gate_frame() {
    const auto cache = get_gates_cache();
    // The definition and the State are both set before the frame is requested, since the request
    // itself carries only a queue, a size and a flag.
    cache->set_definition(find_gate_by_name(kGateIds[4]));
    cache->set_state(states::Overscan{});
    // The queue handle is a made-up number, usable here because the recording backend is set.
    EXPECT_TRUE(cache->get_gate_frame(reinterpret_cast<QueueHandle>(0x20), make_texture_desc_2d(64, 36), false));
    return cache->gate_frame_count();
  }
};

TEST_F(OverscanTest, ListsTheOverscanGroup) {
  // Both menus are listed with an empty default and no options. Their entries are filled in for
  // the instance, which the next test reads through option_ids and options.
  const auto menu = [](const std::string& name, const std::string& label, const std::string& hint) {
    return "strchoice " + name + " \"" + label + "\" default  options [] short \"" + label + "\" long \"" + label +
           "\" hint \"" + hint + "\" script \"" + name + "\" evaluate on animates off enabled on";
  };
  const auto choice = [](const std::string& name, const std::string& label, const std::string& options,
                         const std::string& hint) {
    return "choice " + name + " \"" + label + "\" default 0 options [" + options + "] short \"" + label +
           "\" long \"" + label + "\" hint \"" + hint + "\" script \"" + name + "\" evaluate on animates off enabled on";
  };
  const auto boolean = [](const std::string& name, const std::string& label, int value) {
    return "boolean " + name + " \"" + label + "\" default " + std::to_string(value) + " short \"" + label +
           "\" long \"" + label + "\" hint \"\" script \"" + name + "\" evaluate on animates off enabled on";
  };
  // The comparison covers order as well as content, so the lines have to follow the order in which
  // the parameters are defined. The increment 0.10000000000000001 is 0.1 printed with 17
  // significant digits.
  const Strings expected{
      R"(group overscanName "Overscan" short "Overscan" long "Overscan" hint "Overscan" script "overscanName" )"
      R"(enabled on open on)",
      menu(kGates, "Gate Type", "Choose Film Gate Type"),
      menu(kShapes, "Gate Shape", "Choose Film Gate Shape"),
      choice("overscanPerforationType", "Perforation Mode", "Negative, Positive, OFF",
             R"(Perforation Mode\n\nNegative: Negative\nPositive: Positive\nOFF: OFF)"),
      choice("overscanOrientation", "Film Orientation", "Vertical, Horizontal",
             R"(Film Orientation\n\nVertical: Vertical\nHorizontal: Horizontal)"),
      slider_line("overscanExposure", "Exposure", "Scanner Exposure", "default 0 range [-2, 2]", "0.01"),
      slider_line("overscanScale", "Scale", "Film Gate Scale Factor", "default 0 range [0, 100]", "0.10000000000000001"),
      slider_line("overscanLensZoom", "Lens Zoom", "Film Overscan Lens Zoom", "default 100 range [0, 100]",
                  "0.10000000000000001"),
      slider_line("overscanLensOffsetX", "Offset X", "Film Overscan Offset X", "default 0 range [-100, 100]",
                  "0.10000000000000001"),
      slider_line("overscanLensOffsetY", "Offset Y", "Film Overscan Offset Y", "default 0 range [-100, 100]",
                  "0.10000000000000001"),
      slider_line("overscanGateDefocus", "Gate Defocus", "Film Gate Defocus", "default 0 range [0, 100]",
                  "0.10000000000000001"),
      boolean("overscanGateChangingOn", "Static Gate", 1),
      boolean("overscanFlip", "Flip", 0),
      boolean("overscanEnabled", "Enabled", 0),
  };
  create({.tool_mask = kWithOverscan});
  EXPECT_EQ(group_listing("overscanName"), expected);
  // The listing shows line breaks as a backslash and an n, which the raw strings above match. This
  // checks that the hint itself holds real line breaks.
  EXPECT_EQ(hint("overscanPerforationType"), "Perforation Mode\n\nNegative: Negative\nPositive: Positive\nOFF: OFF");
  release();

  // The tool's default-on bit switches it on; this build's mask leaves the tool out.
  create({.tool_mask = kWithOverscan, .default_on_mask = 0x200000});
  // The Enabled switch is the group's last line, so back() picks it.
  EXPECT_EQ(group_listing("overscanName").back(), boolean("overscanEnabled", "Enabled", 1));
  release();
  create();
  EXPECT_TRUE(group_listing("overscanName").empty());
}

TEST_F(OverscanTest, NewInstanceListsTheGatesAndTheDefaultGatesShapes) {
  create({.tool_mask = kWithOverscan});
  // Ids and labels are checked apart: the ids are what the menu stores and the State receives, the
  // labels are what the user sees.
  EXPECT_EQ(option_ids(kGates), kGateIds);
  EXPECT_EQ(options(kGates), (Strings{"Super 8mm 1.33:1", "Standard 16mm 1.37:1", "Super 16mm 1.66:1",
                                      "Ultra 16mm 1.85:1", "Super 35mm 1.37:1", "Widescreen 35mm 1.85:1",
                                      "Ultra Panavision 65mm 2.76:1"}));
  // The value and the default are both filled, so resetting the parameter also leads to a gate
  // that exists.
  EXPECT_EQ(value_text(kGates), "film_gates_academy_super_35mm_137");
  EXPECT_EQ(default_text(kGates), "film_gates_academy_super_35mm_137");
  EXPECT_EQ(option_ids(kShapes), kShapeIds);
  EXPECT_EQ(options(kShapes), (Strings{"Neat Normal", "Neat Sharp", "Neat Rounded", "OFF"}));
  EXPECT_EQ(value_text(kShapes), "film_gate_neat_normal");
  EXPECT_EQ(default_text(kShapes), "film_gate_neat_normal");
}

TEST_F(OverscanTest, GateChoiceRefillsTheShapesAndTheNextFrameTakesTheFirst) {
  create({.tool_mask = kWithOverscan});
  set(kShapes, text("film_gate_neat_rounded"));
  // A user's shape pick reaches the State in the change pass, before any frame.
  EXPECT_EQ(core().param_state().overscan.gate_shape_id, "film_gate_neat_rounded");
  set(kGates, text("film_gates_super_16mm_166"));
  Strings super16 = kShapeIds;
  // This gate's own spelling of the sharp shape shows that the menu was refilled for the new gate
  // and did not keep the old list.
  super16[1] = "film_gate_neat_Sharp";
  EXPECT_EQ(option_ids(kShapes), super16);
  EXPECT_EQ(value_text(kShapes), "film_gate_neat_normal");
  // The change pass writes the gate only; the shape menu's reset is no user edit.
  EXPECT_EQ(core().param_state().overscan.id, "film_gates_super_16mm_166");
  EXPECT_EQ(core().param_state().overscan.gate_shape_id, "film_gate_neat_rounded");
  // The frame pass reads both menus afresh, so the State now takes the shape that the gate pick
  // reset.
  const State state = frame();
  EXPECT_EQ(state.overscan.id, "film_gates_super_16mm_166");
  EXPECT_EQ(state.overscan.gate_shape_id, "film_gate_neat_normal");

  set(kShapes, text("film_gate_empty"));
  EXPECT_EQ(core().param_state().overscan.gate_shape_id, "film_gate_empty");
  EXPECT_EQ(frame().overscan.gate_shape_id, "film_gate_empty");

  // Menus set by the plug-in or the host reach the State at the next frame only.
  param(kGates).set_value(text("film_gates_super_8mm_133"));
  // A report with the plug-in's reason leaves both the State's gate and the shape list alone,
  // although the gate menu already holds the Super 8mm id.
  change(kGates, kOfxChangePluginEdited);
  EXPECT_EQ(core().param_state().overscan.id, "film_gates_super_16mm_166");
  EXPECT_EQ(option_ids(kShapes), super16);
  EXPECT_EQ(frame().overscan.id, "film_gates_super_8mm_133");
}

TEST_F(OverscanTest, ReloadKeepsTheSavedMenusAndRendersThemAtOnce) {
  // A saved menu pair with what must be shown after the reload. The shown shape differs from the
  // saved one when the gate does not list the saved id.
  struct Case {
    const char* name;
    std::string gate, shape;
    std::string shown_shape;  // the shape menu's value after the reload
    Strings shapes;
  };
  Strings super16 = kShapeIds;
  super16[1] = "film_gate_neat_Sharp";
  // Cases two and three save the same shape, film_gate_neat_Sharp. The 35mm gate lists
  // film_gate_neat_sharp, so the id is not found and the first shape is taken; the Super 16mm gate
  // lists it with the capital S and keeps it. An unknown gate has no shapes to compare with, so
  // its saved shape stays although the menu is empty.
  const Case cases[] = {
      {"saved gate and shape", "film_gates_widescreen_35mm_185", "film_gate_neat_rounded", "film_gate_neat_rounded",
       kShapeIds},
      {"shape the gate spells otherwise", "film_gates_academy_super_35mm_137", "film_gate_neat_Sharp",
       "film_gate_neat_normal", kShapeIds},
      {"its own spelling", "film_gates_super_16mm_166", "film_gate_neat_Sharp", "film_gate_neat_Sharp", super16},
      {"no saved shape", "film_gates_super_8mm_133", "", "film_gate_neat_normal", kShapeIds},
      {"unknown gate", "film_gates_imax_70mm", "film_gate_neat_rounded", "film_gate_neat_rounded", {}},
  };
  // One instance serves all the cases, because reopen overwrites both menus each time.
  create({.tool_mask = kWithOverscan});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const State state = reopen(c.gate, c.shape);
    // The saved gate stays in its menu even when the repository does not know it, and the list of
    // gates does not grow to include it.
    EXPECT_EQ(value_text(kGates), c.gate);
    EXPECT_EQ(option_ids(kGates), kGateIds);
    EXPECT_EQ(option_ids(kShapes), c.shapes);
    EXPECT_EQ(value_text(kShapes), c.shown_shape);
    EXPECT_EQ(state.overscan.id, c.gate);
    // The State gets the shape the menu ends up showing, so menu and render agree from the first
    // frame on.
    EXPECT_EQ(state.overscan.gate_shape_id, c.shown_shape);
  }
  // An empty gate takes the default gate.
  EXPECT_EQ(reopen("", "").overscan.id, "film_gates_academy_super_35mm_137");
  // The empty shape is replaced as well, by the first shape of the default gate.
  EXPECT_EQ(value_text(kShapes), "film_gate_neat_normal");
}

TEST_F(OverscanTest, FrameWritesEveryRowAtItsTime) {
  create({.tool_mask = kWithOverscan});
  // Each value differs from the parameter's default, so a row that is not written cannot pass
  // unnoticed. The Static Gate switch defaults to 1 and is therefore set to 0.
  const std::pair<const char*, double> values[] = {
      {"overscanScale", 50.0},       {"overscanLensZoom", 20.0},   {"overscanLensOffsetX", -30.0},
      {"overscanLensOffsetY", 40.0}, {"overscanGateDefocus", 5.0}, {"overscanExposure", 1.5},
      {"overscanGateChangingOn", 0}, {"overscanFlip", 1},          {"overscanEnabled", 1},
      {"overscanPerforationType", 2}, {"overscanOrientation", 1}};
  // The values are set at time 4 and the frame is taken at time 4, for the parameters that do not
  // animate as well as for those that do.
  for (const auto& [name, value] : values) param(name).set_value_at(4.0, numbers({value}));
  const State state = frame(4.0);
  const states::Overscan& o = state.overscan;
  EXPECT_EQ(o.scale.value, 50.0f);
  EXPECT_EQ(o.lens_zoom.value, 20.0f);
  EXPECT_EQ(o.offset_x.value, -30.0f);
  EXPECT_EQ(o.offset_y.value, 40.0f);
  EXPECT_EQ(o.gate_defocus.value, 5.0f);
  EXPECT_EQ(o.exposure, 1.5f);
  // The switch is written as it is, with no inversion: 0 gives false.
  EXPECT_FALSE(o.static_gate);
  EXPECT_TRUE(o.flip);
  EXPECT_TRUE(o.enabled);
  // Index 2 is the third option, OFF, and its State value is 2 as well.
  EXPECT_EQ(o.perforation_mode, 2);
  EXPECT_EQ(o.film_orientation, 1);
  // The ranges stay as they are.
  const states::Overscan& d = get_default_state().overscan;
  // A frame replaces the value inside a ranged setting and leaves its input and output limits as
  // they came in.
  EXPECT_EQ(o.lens_zoom.out_min, d.lens_zoom.out_min);
  EXPECT_EQ(o.lens_zoom.out_max, d.lens_zoom.out_max);
  EXPECT_EQ(o.offset_x.in_min, d.offset_x.in_min);

  // A choice outside its options writes the first option's value.
  param("overscanPerforationType").set_value_at(4.0, numbers({7}));
  // The menu has three options, so 7 matches none. The result is 0, the first option's value, and
  // not the 2 written by the frame before.
  EXPECT_EQ(frame(4.0).overscan.perforation_mode, 0);
}

TEST_F(OverscanTest, WithoutItsParametersTheToolIsOff) {
  create();
  State incoming = get_default_state();
  // Enabled comes in as true, so the false below must have been written by the tool. The gate id
  // has no menu to replace it and passes through unchanged.
  incoming.overscan.enabled = true;
  incoming.overscan.id = "film_gates_super_8mm_133";
  const State state = update(Tool::Overscan, incoming);
  EXPECT_FALSE(state.overscan.enabled);
  EXPECT_EQ(state.overscan.id, "film_gates_super_8mm_133");
  EXPECT_EQ(state.overscan.gate_shape_id, "film_gate_neat_normal");
}

TEST_F(OverscanTest, SwitchingOffByTheUserRefreshesTheGateCache) {
  // The switch and the State are expected separately because they can disagree: after a plug-in
  // edit the parameter is off while the change pass's State is still on.
  struct Case {
    const char* name;
    std::function<void()> act;
    bool value;    // the switch afterwards
    bool enabled;  // the change pass's State
    bool refreshes;
  };
  // Only a user's edit that turns the switch itself off empties the cache. Turning it on keeps the
  // frame, and so does Disable All Tools, even though that clears both the switch and the State.
  const Case cases[] = {
      {"user off", [this] { set("overscanEnabled", numbers({0})); }, false, false, true},
      {"user on", [this] { set("overscanEnabled", numbers({1})); }, true, true, false},
      {"plug-in off",
       [this] {
         param("overscanEnabled").set_value(numbers({0}));
         change("overscanEnabled", kOfxChangePluginEdited);
       },
       false, true, false},
      {"Disable All Tools", [this] { change("allDisableButton", kOfxChangeUserEdited); }, false,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new instance with the tool on by default, so every action starts from an
    // enabled State and one cached gate frame.
    create({.tool_mask = kWithOverscan, .default_on_mask = 0x200000});
    ASSERT_TRUE(frame().overscan.enabled);
    ASSERT_EQ(prepare_gate_frame(), 1u);
    c.act();
    // A refresh drops the single prepared frame, so the count goes from 1 to 0; otherwise it stays
    // at 1.
    EXPECT_EQ(get_gates_cache()->gate_frame_count(), c.refreshes ? 0u : 1u);
    EXPECT_EQ(value_number("overscanEnabled") != 0.0, c.value);
    EXPECT_EQ(core().param_state().overscan.enabled, c.enabled);
    // The cache is shared by the whole process and outlives the instance. Emptying it here lets
    // the next case count from zero.
    get_gates_cache()->refresh();
    release();
  }
}

}  // namespace
}  // namespace vantrell::ofx::testing
