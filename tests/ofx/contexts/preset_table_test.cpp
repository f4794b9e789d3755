// A preset table whose presets are missing or whose default names no preset: the choice, the
// rows' visibility and defaults, choosing and frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofx/contexts/preset_table.h"
#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using PresetTableTest = ContextTest;

// The static local gives the error a lifetime past the call, which the returned reference needs;
// the table keeps a function pointer and can ask for the presets at a later moment.
const Presets& no_presets() {
  static const Presets presets = nonstd::make_unexpected(Error(602, "no list"));
  return presets;
}

// The "unknown_default" fixture: fine and coarse, default "missing".
const Presets& unknown_default() {
  // The lambda runs once, on the first call, and reads the fixture from disk. The preset list
  // takes over a shared pointer to the list, so it stays valid after the local repo is gone. Key
  // -1 is the list read from the index file without a film type.
  static const Presets presets = [] {
    const auto repo = read_tool_profiles<states::GrainProfileList>(
        std::string(VANTRELL_TEST_DATA) + "/tool_profiles/unknown_default/Contents/Resources/profiles");
    return Presets(std::make_shared<ToolPresetList<states::Grain>>(repo.lists.at(-1), &State::grain_options));
  }();
  return presets;
}

// Only the source of the presets differs between the cases. The scale row is Driven and the amount
// row Seeded, and the expectations below on visibility and values rest on those two roles.
PresetTable table_over(const Presets& (*presets)()) {
  return PresetTable{
      ParamTable{Group{"presetGroup", "Presets"},
                 {StrChoice{"presetSelector", "Profile", ""},
                  Slider{"presetScale", "Size", "", [](State& s) -> auto& { return s.grain_options.scale; }},
                  Slider{"presetAmount", "Amount", "", [](State& s) -> auto& { return s.grain_options.amount; }},
                  Enabled{"presetEnabled", 0x100, [](State& s) -> auto& { return s.grain_options.enabled; }}}},
      PresetSelector{"presetSelector", presets, "fill: %s", "choice: %s", "frame: %s", "not found: %s"},
      {{"presetAmount", PresetRole::Seeded}, {"presetScale", PresetRole::Driven}}};
}

TEST_F(PresetTableTest, MissingOrUnknownPresetsLeaveTheRecord) {
  const struct {
    const char* name;
    const Presets& (*presets)();
    std::vector<std::string> options;
    std::string value;
  } cases[] = {{"no list", &no_presets, {}, ""},
               {"unknown default", &unknown_default, {"custom", "fine", "coarse"}, "missing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PresetTable table = table_over(c.presets);
    create({.tables = {&table.table}});
    PresetContext context(table, 0x139BF, 0x100, nullptr, &core());
    ofxhost::Param& selector = *instance->param("presetSelector");
    // An error in place of the presets gives an empty choice, without even "custom". An unknown
    // default still lists every preset, and the selector keeps "missing" as its value although no
    // option has that identifier.
    EXPECT_EQ(selector.properties().strings(kOfxParamPropChoiceEnum), c.options);
    EXPECT_EQ(selector.value_at(0.0).text, c.value);
    EXPECT_EQ(instance->param("presetScale")->properties().get_int(kOfxParamPropSecret), 1);
    EXPECT_EQ(instance->param("presetScale")->default_value(), numbers({1.0}));
    EXPECT_EQ(instance->param("presetAmount")->default_value(), numbers({20.0}));

    selector.set_value({{}, "fine"});
    context.changed_param(get_default_state(), {}, "presetSelector");
    // Choosing "fine" copies its scale of 2 into the parameter. Without presets nothing is found
    // to copy, so the slider stays at its default of 1.
    EXPECT_EQ(instance->param("presetScale")->value_at(0.0), numbers({c.presets == &no_presets ? 1.0 : 2.0}));
    // "gone" matches no preset in either case, so the frame below has nothing to apply to the
    // record.
    selector.set_value({{}, "gone"});
    instance->param("presetAmount")->set_value(numbers({64.0}));
    State incoming = get_default_state();
    incoming.grain_options.enabled = false;
    incoming.grain_options.scale.value = 9.0f;
    // The frame is expected to keep the incoming scale of 9 and the incoming amount, ignoring the
    // slider just set to 64. Only the enabled flag is written, from its own parameter, which turns
    // the incoming false into true.
    states::Grain expected = incoming.grain_options;
    expected.enabled = true;
    EXPECT_EQ(context.update_state(incoming, OFX::RenderArguments{}).grain_options, expected);
    release();
  }
}

}  // namespace
}  // namespace vantrell::ofx::testing
