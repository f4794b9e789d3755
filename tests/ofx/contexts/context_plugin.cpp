#include "tests/ofx/contexts/context_plugin.h"

#include <cstdlib>
#include <sstream>
#include <utility>

#include "ofx/context_makers.h"
#include "ofx/position_interact.h"
#include "ofx/support/ofx_support.h"
#include "tests/ofx/test_effect.h"
#include "tools/ofxrender/describe_listing.h"

namespace vantrell::ofx::testing {
namespace {

using VantrellNimbraOpenCL_x86_64::v7::VignetteCenterInteractParam;

// Shared by every test in the process, and a function static so that it exists before the first
// use. The tables are held as plain pointers and must outlive any describing that reads them.
ContextConfig& next_config() {
  static ContextConfig config;
  return config;
}

// Keeps the bit pattern: 0x80000000 becomes a negative number, but testing its bits still works.
std::int32_t as_mask(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

// Kavrinor as the config's function; Pernacle does nothing.
class StandInCompanions : public Companions {
 public:
  explicit StandInCompanions(std::function<void()> kavrinor) : kavrinor_(std::move(kavrinor)) {}
  void open_kavrinor() override {
    // Calling an empty `std::function` throws, hence the check.
    if (kavrinor_) kavrinor_();
  }
  void open_pernacle(const State&) override {}

 private:
  std::function<void()> kavrinor_;
};

// The bundle's programs unless the test stands in for Kavrinor.
std::unique_ptr<Companions> companions() {
  if (!next_config().on_kavrinor) return nullptr;
  // Takes a copy, because `with_context_config` clears the config's function as soon as the start
  // is over while the instance lives on.
  return std::make_unique<StandInCompanions>(next_config().on_kavrinor);
}

class ContextInstance : public Interaction {
 public:
  explicit ContextInstance(OfxImageEffectHandle handle)
      : Interaction(handle, next_config().container, as_mask(next_config().tool_mask),
                    as_mask(next_config().default_on_mask), companions()) {}

  // Runs the frame pass alone and draws no image; the tests look at the State it leaves.
  void render(const OFX::RenderArguments& args) override { update_frame_state(args); }
};

class ContextFactory : public OFX::PluginFactoryHelper<ContextFactory> {
 public:
  ContextFactory() : OFX::PluginFactoryHelper<ContextFactory>("org.vantrell.test.contexts", 7, 4) {}

  void describe(OFX::ImageEffectDescriptor& desc) override {
    describe_filter(desc, "Contexts");
    desc.setOverlayInteractDescriptor(new PositionOverlayDescriptor<VignetteCenterInteractParam>);
  }

  void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override {
    OFX::PageParamDescriptor* page = describe_filter_clips(desc);
    // No container or effect is given, as no instance exists while describing.
    const ContextArgs args{.tool_mask = as_mask(next_config().tool_mask),
                           .default_on_mask = as_mask(next_config().default_on_mask)};
    // The order of this list becomes the order of the parameters in the listing. `make_context`
    // can return null, and such a tool is skipped.
    for (Tool tool : kDescribeOrder) {
      if (auto describer = make_context(tool, args)) describer->describe(*page, desc, context);
    }
    for (const ParamTable* table : next_config().tables) {
      TableContext(*table, args.tool_mask, args.default_on_mask, nullptr, nullptr).describe(*page, desc, context);
    }
  }

  OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
    // The OFX support library takes over the raw pointer and deletes it when the host destroys the
    // instance.
    return new ContextInstance(handle);
  }
};

}  // namespace

// `numbers` comes before `hint` here but after it in `slider_line`. Both are strings, so a swapped
// call still compiles.
std::string slider_listing(const std::string& name, const std::string& label, const std::string& numbers,
                           const std::string& hint, const std::string& increment, bool secret) {
  return "double " + name + " \"" + label + "\" " + numbers + (secret ? " secret" : "") + " short \"" + label +
         "\" long \"" + label + "\" hint \"" + hint + "\" script \"" + name + "\" increment " + increment +
         " type Scale coordinates Canonical evaluate on animates on enabled on";
}

void ContextTest::SetUp() {
  // The tools' presets come from this fixture bundle.
  ::setenv("VANTRELL_BUNDLE_PATH", VANTRELL_TEST_DATA "/tool_profiles/" VANTRELL_PRESET_FIXTURE, 1);
  // The bundle path is set first, so that a preset list read from here on comes from the fixture.
  // The fixture itself is fixed when the test program is built.
  install_context_makers();
}

void with_context_config(const ContextConfig& config, const std::function<void()>& start) {
  next_config() = config;
  start();
  // Releases just this shared reference; the instance and the test's own config keep theirs.
  next_config().container.reset();
  next_config().on_kavrinor = nullptr;
}

void ContextTest::create(const ContextConfig& config) {
  // Kept because `context` and `table_context` need the instance's masks long after the start.
  config_ = config;
  with_context_config(config, [&] { load_and_create("context_test"); });
}

std::string ContextTest::describe() { return ofxrender::describe_listing(*plugin); }

std::vector<std::string> ContextTest::group_listing(const std::string& name) {
  std::istringstream text(describe());
  // The closing space stops a name from matching a longer one, so "blur" does not find
  // "blurGroup".
  const std::string head = "  group " + name + " ";
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) {
    if (line.starts_with(head)) {
      lines.push_back(line.substr(2));
    } else if (!lines.empty() && line.starts_with("    ")) {
      // Members are indented by four spaces and the group by two. The first line indented less
      // ends the group, and a name that is not found gives an empty list.
      lines.push_back(line.substr(4));
    } else if (!lines.empty()) {
      break;
    }
  }
  return lines;
}

void ContextTest::set(const std::string& name, const ofxhost::ParamValue& value) {
  // A failed ASSERT leaves this helper but not the calling test, which carries on with the failure
  // recorded.
  ASSERT_EQ(instance->set_param(name, value), kOfxStatOK) << name;
}

void ContextTest::change(const std::string& name, const std::string& reason) {
  ASSERT_EQ(instance->notify_changed(name, reason), kOfxStatOK) << name;
}

State ContextTest::frame(double time) {
  core().update_frame_state(OFX::RenderArguments{.time = time});
  return core().param_state();
}

State ContextTest::update(Tool tool, State state) {
  // Works on the State passed in, so the instance's parameter state is not the starting point as
  // it is in `frame`.
  return context(tool)->update_state(std::move(state), OFX::RenderArguments{.time = instance->time()});
}

std::shared_ptr<EffectContext> ContextTest::context(Tool tool) {
  // A tool the instance lacks gets its own bits, so its parameters may be missing.
  const std::uint32_t bits = (config_.tool_mask & tool_row(tool).bits) ? 0u : tool_row(tool).bits;
  const ContextArgs args{.tool_mask = as_mask(config_.tool_mask | bits),
                         .default_on_mask = as_mask(config_.default_on_mask),
                         .container = config_.container,
                         .effect = &core()};
  return make_context(tool, args);
}

TableContext ContextTest::table_context(const ParamTable& table) {
  return TableContext(table, as_mask(config_.tool_mask), as_mask(config_.default_on_mask), nullptr, &core());
}

}  // namespace vantrell::ofx::testing

// The support library calls this to find the program's plug-ins, so a test program can link just
// one definition. The factory is static because the list stores its address.
void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
  static vantrell::ofx::testing::ContextFactory factory;
  ids.push_back(&factory);
}
