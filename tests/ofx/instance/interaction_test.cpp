// The instance core through the test host: routing of changes, the frame update, precision,
// re-entrant changes and a throwing context.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "state/json_text.h"
#include "tests/ofx/instance/instance_plugin.h"

namespace vantrell::ofx::testing {
namespace {

// The contexts that the default tool mask 0x139BF yields, in pass order.
const std::vector<std::string> kContexts{"Input", "FilmProfile", "FilmExpand", "FilmPrint", "Bloom",
                                         "Grain", "Vignette",    "MonitorColors", "Output"};

// Keeps the events of contexts and drops those of companion programs, which are recorded with an
// empty tool name and hand no State on.
std::vector<Event> context_events(const std::vector<Event>& events) {
  std::vector<Event> found;
  for (const Event& event : events) {
    if (!event.tool.empty()) found.push_back(event);
  }
  return found;
}

// Each context received the State its predecessor returned, starting from `first_in`.
void expect_chain(const std::vector<Event>& events, std::int32_t first_in) {
  // Markers link the events: with first_in 9, the first context must record 9 coming in, and if it
  // returned 10, the second must record 10. The chain runs on across pass boundaries, so a State
  // lost or taken from elsewhere between two passes shows up too.
  std::int32_t in = first_in;
  for (const Event& event : context_events(events)) {
    EXPECT_EQ(event.in, in) << event.op << " " << event.tool << " " << event.name;
    in = event.out;
  }
}

// Each pass of an operation visits the nine contexts in pass order with the name.
void expect_passes(const std::vector<Event>& events, const std::string& op, const std::string& name) {
  const std::vector<Event> pass = only(events, op);
  // Comparing the whole list also catches a context that is visited twice or a pass that is run
  // twice.
  EXPECT_EQ(tools_of(pass), kContexts) << op;
  for (const Event& event : pass) EXPECT_EQ(event.name, name) << op << " " << event.tool;
}

// As JSON text, two States can be compared in one EXPECT_EQ, and a mismatch is printed readably.
std::string document(const State& state) { return states::json_text("state", state); }

class InteractionTest : public InstanceTest {
 protected:
  std::int32_t current_marker() { return marker(core().current_state()); }
};

// Runs every case on one instance, so each starts from the State the previous one left. The runs
// column lists the operations in order, with a whole pass over the contexts counted once. The
// disable pass depends on the reason as well as the name: only the user's edit of
// "allDisableButton" starts it, while the same button changed by the plug-in or by time gets the
// plain change pass.
TEST_F(InteractionTest, ChangesAreRoutedByNameAndReason) {
  const struct {
    std::string name;
    std::string reason;
    std::vector<std::string> runs;
  } cases[] = {
      {"updateButton", kOfxChangeUserEdited, {"kavrinor", "reload", "changed"}},
      {"updateButton", kOfxChangeTime, {"kavrinor", "reload", "changed"}},
      {"filmDownloadButton", kOfxChangePluginEdited, {"kavrinor", "reload", "changed"}},
      {"printDownloadButton", kOfxChangeUserEdited, {"kavrinor", "reload", "changed"}},
      {"cameraDownloadButton", kOfxChangeTime, {"kavrinor", "reload", "changed"}},
      {"allDisableButton", kOfxChangeUserEdited, {"disable", "changed"}},
      {"allDisableButton", kOfxChangePluginEdited, {"changed"}},
      {"allDisableButton", kOfxChangeTime, {"changed"}},
      {"exportButton", kOfxChangeUserEdited, {"pernacle", "changed"}},
      {"exportButton", kOfxChangeTime, {"pernacle", "changed"}},
      {"noSuchParameter", kOfxChangeUserEdited, {"changed"}},
  };
  create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.reason);
    Recorder::get().clear_events();
    // Taken before the change, as the first context of the first pass must receive exactly this
    // State.
    const std::int32_t before = current_marker();
    ASSERT_EQ(change(c.name, c.reason), kOfxStatOK);
    const std::vector<Event> events = Recorder::get().events();
    EXPECT_EQ(runs(events), c.runs);
    for (const char* op : {"reload", "disable", "changed"}) {
      // An operation that did not run has no events and would fail the pass check; whether it
      // should have run is settled by the comparison of runs above.
      if (!only(events, op).empty()) expect_passes(events, op, c.name);
    }
    expect_chain(events, before);
    // Pernacle is given the state as it was before the change pass.
    for (const Event& exported : only(events, "pernacle")) EXPECT_EQ(exported.in, before);
    // The State the last context returned has to become the current one, and the parameter state
    // must end up equal to it.
    EXPECT_EQ(current_marker(), events.back().out);
    EXPECT_EQ(document(core().param_state()), document(core().current_state()));
    EXPECT_EQ(marker(core().param_state()), current_marker());
  }
}

TEST_F(InteractionTest, FramePassFoldsTheParameterStateThenTheCurvesDrawIntoTheCurrentOne) {
  create();
  // The last context leaves print and film breath off, so the curves reset the print exposure.
  Recorder::get().set_hook([](Tool tool, const std::string& op, const std::string&, State& state, OFX::ImageEffect&) {
    // Output is the last context of the pass, so no later context can overwrite these values
    // before the curves are drawn.
    if (tool != Tool::Output || op != "update") return;
    state.print_options.enabled = false;
    state.film_breath.enabled = false;
    state.print_options.exposure = 5.0f;
  });
  for (int repeat = 0; repeat < 2; ++repeat) {
    Recorder::get().clear_events();
    // The pass starts from the parameter state, not the current one. On the second round this is
    // the marker that the first round's last context returned.
    const std::int32_t before = marker(core().param_state());
    frame(3.0);
    const std::vector<Event> events = Recorder::get().events();
    expect_passes(events, "update", "");
    // The same frame again works on the already updated parameter state.
    expect_chain(events, before);
    const State param = core().param_state();
    const State current = core().current_state();
    EXPECT_EQ(marker(param), events.back().out);
    EXPECT_EQ(marker(current), events.back().out);
    // The two states part here: the parameter state keeps the 5 written by the hook, while the
    // curves put the default exposure back in the current one.
    EXPECT_EQ(param.print_options.exposure, 5.0f);
    EXPECT_EQ(current.print_options.exposure, get_default_state().print_options.exposure);
  }
}

// Checks the precision flag at creation, after a change and after a frame. In the "half" case it
// starts true, and setting "normal" turns it false in both states; without the parameter it stays
// false throughout.
TEST_F(InteractionTest, PrecisionFollowsTheChoiceAndIsOffWithoutIt) {
  const struct {
    std::optional<std::string> precision;
    bool at_start;
    std::string set;
    bool after_set;
  } cases[] = {
      {std::nullopt, false, "", false},
      {"half", true, "normal", false},
      {"normal", false, "half", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.precision.value_or("(none)"));
    create({.precision = c.precision});
    EXPECT_EQ(core().is_half_precision(), c.at_start);
    EXPECT_EQ(core().current_state().input.precision_half, c.at_start);
    if (c.precision) {
      ASSERT_EQ(instance->set_param("precisionComputation", {{}, c.set}), kOfxStatOK);
    }
    // A change of an unrelated button is enough to bring the flag in line with the choice,
    // whatever parameter the change names.
    ASSERT_EQ(change("otherButton", kOfxChangeUserEdited), kOfxStatOK);
    EXPECT_EQ(core().current_state().input.precision_half, c.after_set);
    EXPECT_EQ(core().param_state().input.precision_half, c.after_set);
    frame(1.0);
    EXPECT_EQ(core().current_state().input.precision_half, c.after_set);
    // The next round needs a newly described plug-in, since the presence of the choice and its
    // default are fixed while describing.
    release();
  }
}

// Setting a parameter from inside a pass makes the host report that change back at once, while the
// first pass is still working on its State. The nested change has to wait: run on the spot, it
// would work on a State that lacks the unfinished pass's writes, and one of the two results would
// be lost.
TEST_F(InteractionTest, AChangeTheHostAnswersDuringAPassRunsAfterIt) {
  create();
  Recorder::get().clear_events();
  const std::int32_t before = current_marker();
  Recorder::get().set_hook([](Tool tool, const std::string& op, const std::string& name, State& state,
                              OFX::ImageEffect& effect) {
    if (tool != Tool::Grain) return;
    if (op == "disable") {
      // The host answers this call with a change of "grainEnabled" before the disable pass has
      // reached its last context.
      effect.fetchBooleanParam("grainEnabled")->setValue(false);
      state.grain_options.amount.value = 1.0f;
    } else if (op == "changed" && name == "grainEnabled") {
      state.grain_options.scale.value = 2.0f;
    }
  });
  // Setting the button through the host counts as a user edit, as the disable pass that follows
  // shows.
  ASSERT_EQ(instance->set_param("allDisableButton", {}), kOfxStatOK);
  const std::vector<Event> events = Recorder::get().events();
  // A nested pass run at once would put "changed" between two "disable" events and lengthen this
  // list. Two change passes in a row merge into one entry, so their number is checked separately
  // below.
  EXPECT_EQ(runs(events), (std::vector<std::string>{"disable", "changed"}));
  const std::vector<Event> changed = only(events, "changed");
  ASSERT_EQ(changed.size(), 2 * kContexts.size());
  for (std::size_t i = 0; i < changed.size(); ++i) {
    // Of the 18 change events, 0 to 8 belong to the button and 9 to 17 to the postponed change.
    EXPECT_EQ(changed[i].name, i < kContexts.size() ? "allDisableButton" : "grainEnabled") << i;
  }
  expect_chain(events, before);
  for (const State& state : {core().current_state(), core().param_state()}) {
    // The amount was written in the disable pass and the scale in the postponed one; finding both
    // shows that neither pass overwrote the other.
    EXPECT_EQ(state.grain_options.amount.value, 1.0f);
    EXPECT_EQ(state.grain_options.scale.value, 2.0f);
  }
  EXPECT_TRUE(host.faults().empty());
}

TEST_F(InteractionTest, AThrowingContextFailsTheActionAndKeepsWhatTheOthersWrote) {
  create();
  Recorder::get().set_hook([](Tool tool, const std::string& op, const std::string& name, State& state,
                              OFX::ImageEffect&) {
    // Limited to this one name, so that the later frame and the "grainEnabled" change pass through
    // the same hook without throwing.
    if (op != "changed" || name != "otherButton") return;
    if (tool == Tool::FilmPrint) state.print_options.print_density = 7.0f;
    if (tool == Tool::Bloom) throw std::runtime_error("bloom failed");
  });
  Recorder::get().clear_events();
  EXPECT_NE(change("otherButton", kOfxChangeUserEdited), kOfxStatOK);
  // Bloom is missing although it was called: its hook throws before the recorder stores the event.
  // The contexts after it are not reached.
  EXPECT_EQ(tools_of(only(Recorder::get().events(), "changed")),
            (std::vector<std::string>{"Input", "FilmProfile", "FilmExpand", "FilmPrint"}));
  EXPECT_EQ(core().param_state().print_options.print_density, 7.0f);

  // The next frame runs, from another thread too, and keeps the finished contexts' writes.
  auto next_frame = std::async(std::launch::async, [this] { frame(2.0); });
  // The frame needs whatever the failed change held, so it becomes ready only if the exception
  // released it.
  ASSERT_EQ(next_frame.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(core().current_state().print_options.print_density, 7.0f);
  // And the next change runs its pass.
  Recorder::get().clear_events();
  ASSERT_EQ(change("grainEnabled", kOfxChangePluginEdited), kOfxStatOK);
  EXPECT_EQ(tools_of(only(Recorder::get().events(), "changed")), kContexts);
}

// With no recording companions the instance launches the real program, here from a bundle path
// that does not exist. The failure must reach the user as a host message, yet leave the change
// action successful.
TEST_F(InteractionTest, AProgramThatCannotStartIsReportedToTheHostAndTheChangeRuns) {
  ::setenv("VANTRELL_BUNDLE_PATH", "/nonexistent/Missing.ofx.bundle", 1);
  create({.recording_companions = false});
  Recorder::get().clear_events();
  // Drops what creation reported, so that the single message expected below can only come from the
  // change.
  host.clear_reports();
  EXPECT_EQ(change("exportButton", kOfxChangeUserEdited), kOfxStatOK);
  ::unsetenv("VANTRELL_BUNDLE_PATH");
  const std::vector<ofxhost::Message> messages = host.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, kOfxMessageError);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(messages[0].text.rfind("Pernacle: ", 0), 0u) << messages[0].text;
  EXPECT_EQ(tools_of(only(Recorder::get().events(), "changed")), kContexts);
}

class InteractionConcurrencyTest : public InstanceTest {};

// Starts a frame on a second thread while the companion program is being opened in the middle of a
// change. The frame must wait for the reload and change passes, so "update" has to come last in
// the recorded runs.
TEST_F(InteractionConcurrencyTest, ARenderWaitsForTheProgramAndBothPasses) {
  for (const char* reason : {kOfxChangeUserEdited, kOfxChangeTime}) {
    SCOPED_TRACE(reason);
    create();
    Recorder::get().clear_events();
    std::thread render;
    std::atomic<bool> started = false;
    // Called on the thread that handles the change. It must not join the render thread, because
    // that frame cannot finish until the change has ended.
    Recorder::get().set_on_kavrinor([&] {
      render = std::thread([&] {
        started = true;
        frame(4.0);
      });
      while (!started) std::this_thread::yield();
      // The flag shows only that the thread runs; the pause gives its frame time to overtake the
      // change if nothing held it back.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    ASSERT_EQ(change("updateButton", reason), kOfxStatOK);
    render.join();
    EXPECT_EQ(runs(Recorder::get().events()), (std::vector<std::string>{"kavrinor", "reload", "changed", "update"}));
    release();
  }
}

}  // namespace
}  // namespace vantrell::ofx::testing
