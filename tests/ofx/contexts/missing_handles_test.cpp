// Each context over an instance that lacks its parameters, or all but one: what a frame
// writes into its record.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using MissingHandlesTest = ContextTest;

// An instance whose only parameter of the vignette tool is its mask mode.
const ParamTable kMaskModeOnly{
    Group{"maskModeGroup", "Mask Mode"},
    {Switch{"vignetteMaskMode", "Mask Mode", "", [](State& s) -> auto& { return s.vignette_options.mask_view.mode; }}}};

TEST_F(MissingHandlesTest, EachContextWritesWhatItsPartGivesForMissingParameters) {
  // Each row first sets fields in the incoming state and then checks which survive. A field that
  // keeps its value was not written by the context; one that changed was given a fallback for its
  // missing parameter.
  const struct {
    const char* tool_name;
    Tool tool;
    std::function<void(State&)> incoming;
    std::function<void(const State&)> check;
  } cases[] = {
      {"film expand", Tool::FilmExpand,
       [](State& s) {
         // The mode and impact are rewritten to normal and 1, but the flag and the blacks value
         // come through.
         s.expand.enabled = false;
         s.expand.value.mode = VNTR_Luminosity;
         s.expand.value.impact = 0.5f;
         s.expand.blacks.value = 7.0f;
       },
       [](const State& s) {
         EXPECT_FALSE(s.expand.enabled);
         EXPECT_EQ(s.expand.value.mode, VNTR_Normal);
         EXPECT_EQ(s.expand.value.impact, 1.0f);
         EXPECT_EQ(s.expand.blacks.value, 7.0f);
       }},
      {"blur", Tool::Blur,
       [](State& s) {
         // Blur has no fallback for these two fields, so both stay as they came in.
         s.blur_options.enabled = true;
         s.blur_options.red_radius.value = 9.0f;
       },
       [](const State& s) {
         EXPECT_TRUE(s.blur_options.enabled);
         EXPECT_EQ(s.blur_options.red_radius.value, 9.0f);
       }},
      {"colour checker", Tool::ColorChecker,
       [](State& s) {
         // The chart index goes from 2 back to 0, while the enabled flag is kept.
         s.color_checker.enabled = true;
         s.color_checker.chart_index = 2;
       },
       [](const State& s) {
         EXPECT_TRUE(s.color_checker.enabled);
         EXPECT_EQ(s.color_checker.chart_index, 0);
       }},
      {"vignette", Tool::Vignette,
       [](State& s) {
         // Here enabled falls to false, unlike in the blur and colour checker rows. The mask mode
         // is true because its switch is the one parameter that exists. An unfinished position
         // edit is ended, but its coordinates stay.
         s.vignette_options.enabled = true;
         s.vignette_options.position.in_progress = true;
         s.vignette_options.position.coord = {0.5f, 0.5f};
       },
       [](const State& s) {
         EXPECT_FALSE(s.vignette_options.enabled);
         EXPECT_TRUE(s.vignette_options.mask_view.mode);
         EXPECT_FALSE(s.vignette_options.position.in_progress);
         EXPECT_EQ(s.vignette_options.position.coord, (std::array<float, 2>{0.5f, 0.5f}));
       }},
      {"output", Tool::Output, [](State& s) { s.output.opacity = {20.0f, 0.0f, 70.0f, 0.0f, 1.0f}; },
       [](const State& s) { EXPECT_EQ(s.output.opacity.value, 70.0f); }},
      {"export", Tool::Export,
       [](State& s) {
         // The resolution returns to 0, while the camera profile flag keeps its incoming false.
         s.export_options.options.resolution = 1;
         s.export_options.enabled.camera_profile = false;
       },
       [](const State& s) {
         EXPECT_EQ(s.export_options.options.resolution, 0);
         EXPECT_FALSE(s.export_options.enabled.camera_profile);
       }},
      {"monitor colours", Tool::MonitorColors,
       [](State& s) {
         // Both flags must stay on: a missing switch is not read as one that is off.
         s.output.false_colors.enabled = true;
         s.output.clipping_colors.enabled = true;
       },
       [](const State& s) {
         EXPECT_TRUE(s.output.false_colors.enabled);
         EXPECT_TRUE(s.output.clipping_colors.enabled);
       }},
      {"film compression", Tool::FilmCompression,
       [](State& s) {
         // The flag is cleared but the impact is kept, so the tool goes off without losing its
         // amount.
         s.film_compression.enabled = true;
         s.film_compression.impact.value = 10.0f;
       },
       [](const State& s) {
         EXPECT_FALSE(s.film_compression.enabled);
         EXPECT_EQ(s.film_compression.impact.value, 10.0f);
       }},
  };
  // A mask of 0 leaves out the tools' own parameters, and the extra table adds the single switch.
  // All rows share this instance, as they differ only in their state.
  create({.tool_mask = 0, .tables = {&kMaskModeOnly}});
  set("vignetteMaskMode", numbers({1.0}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool_name);
    // A fresh default state for each row keeps one tool's changes out of the next check.
    State incoming = get_default_state();
    c.incoming(incoming);
    c.check(update(c.tool, incoming));
  }
}

}  // namespace
}  // namespace vantrell::ofx::testing
