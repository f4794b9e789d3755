// Changes whose contexts set parameters of their own, which the host reports at once (the
// report re-enters the running change) or after the action: both give the same parameters
// and State, with every tool's context.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "state/json_text.h"
#include "state/host_settings.h"
#include "tests/ofx/contexts/camera_store_fixture.h"
#include "tests/ofx/contexts/profile_context_fixture.h"

namespace vantrell::ofx::testing {
namespace {

// Bits 0 to 21 plus 30 and 31. Bit 21, 0x200000, is the overscan tool, which the gate change
// scenario needs.
constexpr std::uint32_t kEveryTool = 0xC03FFFFF;

// One instance of the context test plug-in on a host of its own, in one reporting mode.
class ModeRun {
 public:
  // The instance is started inside the callback of with_context_config, so the tool masks in the
  // config apply while the plug-in is described and the instance is created. The reporting mode
  // goes to the host first, because it belongs to the host and not to the plug-in.
  ModeRun(ofxhost::PluginEdits mode, const ContextConfig& config)
      : host_(ofxhost::HostConfig{.notify_plugin_edits = mode}) {
    with_context_config(config, [&] { start_filter(host_, plugin_, instance_, "context_test"); });
  }
  ~ModeRun() { stop_filter(plugin_, instance_); }
  ModeRun(const ModeRun&) = delete;
  ModeRun& operator=(const ModeRun&) = delete;

  // False when start_filter left no instance. Check it before the calls below, which dereference
  // the instance without a test of their own.
  bool started() const { return instance_ != nullptr; }
  void set(const std::string& name, const ofxhost::ParamValue& value) {
    EXPECT_EQ(instance_->set_param(name, value), kOfxStatOK) << name;
  }
  // Reports a change without writing a value, which is what a push button needs. The set method
  // writes a value through the host.
  void change(const std::string& name, const std::string& reason) {
    EXPECT_EQ(instance_->notify_changed(name, reason), kOfxStatOK) << name;
  }
  // Every parameter's value and options, the change passes' State and a frame's.
  std::string outcome() {
    // Builds one text so that a single string comparison covers everything. The order matters:
    // parameters and the change passes' State are read before the frame pass runs, so that pass
    // cannot cover up a difference the changes left.
    std::ostringstream out;
    for (const auto& param : instance_->effect().params().params()) {
      // A value carries numbers, text or both, so both are printed for every type. Numbers use the
      // stream's default six significant digits, which sets how finely the two modes are compared.
      const ofxhost::ParamValue value = param->value_at(0.0);
      out << param->name() << " =";
      for (double n : value.numbers) out << " " << n;
      out << " " << value.text;
      const auto& props = param->properties();
      // Menus can be refilled while a change runs, so their options belong to the outcome. The
      // brackets keep an empty option visible.
      if (props.has(kOfxParamPropChoiceOption)) {
        for (const std::string& option : props.strings(kOfxParamPropChoiceOption)) out << " [" << option << "]";
      }
      out << "\n";
    }
    // Goes from the host's effect handle back to the plug-in's own object, where the State can be
    // read and a frame pass started directly.
    Interaction& core = *dynamic_cast<Interaction*>(OFX::ImageEffect::fromHandle(instance_->effect().handle()));
    out << states::json_text("param_state", core.param_state()) << "\n";
    // Rewrites the State that param_state returns, so this has to come after the first dump.
    core.update_frame_state(OFX::RenderArguments{.time = 0.0});
    out << states::json_text("frame_state", core.param_state()) << "\n";
    return out.str();
  }
  std::vector<std::string> faults() const { return host_.faults(); }

 private:
  // Members are destroyed in reverse order, so the instance goes before the plug-in and both go
  // before the host. Keep the host declared first.
  ofxhost::Host host_;
  std::unique_ptr<ofxhost::Plugin> plugin_;
  std::unique_ptr<ofxhost::Instance> instance_;
};

// The act function is played twice, once for each reporting mode, each time on a new instance. It
// should reach the plug-in through the run it is given and keep nothing between calls.
struct Scenario {
  std::string name;
  ContextConfig config;
  std::function<void(ModeRun&)> act;
};

class NotificationModesTest : public ProfileContextTest {
 protected:
  // The scenario in both modes: equal outcomes, no host fault.
  void expect_equal_outcomes(const Scenario& scenario) {
    SCOPED_TRACE(scenario.name);
    std::vector<std::string> outcomes;
    // Each pass builds its own host and instance and destroys them at the end of the body, so the
    // two modes never exist side by side. Immediate lands at index 0 and Queued at index 1.
    for (const auto mode : {ofxhost::PluginEdits::Immediate, ofxhost::PluginEdits::Queued}) {
      ModeRun run(mode, scenario.config);
      // A failed ASSERT returns from this helper only, so the calling test goes on to its next
      // scenario or to its cleanup.
      ASSERT_TRUE(run.started());
      scenario.act(run);
      outcomes.push_back(run.outcome());
      // The streamed part is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(run.faults().empty()) << run.faults().front();
    }
    EXPECT_EQ(outcomes[0], outcomes[1]);
  }
};

// A value with text and no numbers, as the menus that store an option's id take it.
ofxhost::ParamValue chosen(const std::string& id) { return {{}, id}; }

TEST_F(NotificationModesTest, PluginEditsGiveTheSameOutcomeInBothModes) {
  // Defines every tool but sets no default-on bit. The first scenario sets both masks instead, so
  // that Disable All Tools has switches to turn off.
  const ContextConfig every_tool{.tool_mask = kEveryTool, .default_on_mask = 0};
  const std::vector<Scenario> scenarios{
      {"Disable All Tools with every tool on", {.tool_mask = kEveryTool, .default_on_mask = kEveryTool},
       [](ModeRun& r) { r.change("allDisableButton", kOfxChangeUserEdited); }},
      {"grain preset", every_tool, [](ModeRun& r) { r.set("grainProfileSelector", chosen("coarse")); }},
      {"bloom preset", every_tool, [](ModeRun& r) { r.set("bloomProfileSelector", chosen("glow")); }},
      {"halation preset", every_tool, [](ModeRun& r) { r.set("halationProfileSelector", chosen("warm")); }},
      {"film breath preset", every_tool, [](ModeRun& r) { r.set("filmBreathProfileSelector", chosen("odd")); }},
      {"gate weave preset", every_tool, [](ModeRun& r) { r.set("gateWeaveProfileSelector", chosen("odd")); }},
      {"film damage preset", every_tool,
       [](ModeRun& r) { r.set("filmDamageGlobalPresetSelector", chosen("hairs")); }},
      {"halation threshold drag past the high one", every_tool,
       [](ModeRun& r) {
         // The low threshold climbs in four separate changes, as a drag would report them. The
         // high one then drops to 10, under the low value of 100, so the pair is pushed from both
         // ends.
         for (double low : {20.0, 60.0, 90.0, 100.0}) r.set("halationExposureThresholdLow", numbers({low}));
         r.set("halationExposureThresholdHigh", numbers({10.0}));
       }},
      {"colour head gang", every_tool,
       [](ModeRun& r) {
         // Yellow changes before the gang is on and magenta after it, so one scenario covers an
         // edit in each state and the switching itself.
         r.set("slideColorHeadYellow", numbers({12.0}));
         r.set("colorHeadGang", numbers({1.0}));
         r.set("slideColorHeadMagenta", numbers({-20.0}));
       }},
      {"blur gang", every_tool,
       [](ModeRun& r) {
         // With the gang already on, two different members are edited in turn, so the second edit
         // has to win over what the first one spread.
         r.set("blurGang", numbers({1.0}));
         r.set("blurGRadius", numbers({9.0}));
         r.set("blurBRadius", numbers({4.0}));
       }},
      {"gate change", every_tool,
       [](ModeRun& r) {
         // The shape is picked before the gate because a gate pick refills the shape menu and
         // resets its value. In the other order there would be no chosen shape to lose.
         r.set("overscanGateShapeShapeSelector", chosen("film_gate_neat_rounded"));
         r.set("overscanGateSelector", chosen("film_gates_super_16mm_166"));
       }},
  };
  for (const Scenario& scenario : scenarios) expect_equal_outcomes(scenario);
}

TEST_F(NotificationModesTest, CameraVendorPickGivesTheSameOutcomeInBothModes) {
  // The setting outlives this test's instances, so the old value is kept and put back at the end.
  // A failed start inside expect_equal_outcomes returns only from that helper and still reaches
  // the restore.
  const bool was = is_camera_input_enabled();
  set_camera_input_enabled(true);
  // Filled once, before either run, so both modes read the same cameras.
  vantrell::testing::fill_camera_store(*user_);
  expect_equal_outcomes({"camera vendor pick",
                         {.tool_mask = kEveryTool, .default_on_mask = 0, .container = user_, .on_kavrinor = [] {}},
                         [](ModeRun& r) {
                           // The source menu takes an option's id as text, while vendor and model
                           // take a number. Each pick is a change of its own, and the source has
                           // to be the camera first.
                           r.set("inputSource", chosen("camera"));
                           r.set("inputVendor", numbers({1.0}));
                           r.set("inputModel", numbers({1.0}));
                         }});
  set_camera_input_enabled(was);
}

}  // namespace
}  // namespace vantrell::ofx::testing
