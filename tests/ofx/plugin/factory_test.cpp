// The registered factory in this process: host acceptance, the settings load writes, the
// effect description and hosts that lack optional properties or string choices.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ofx/api/ofx_api.h"
#include "ofx/tool_table.h"
#include "state/host_settings.h"
#include "tests/support/temp_folder.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/plugin.h"
#include "tools/ofxrender/describe_listing.h"

// The test calls the linked entry point directly, without opening a bundle.
extern "C" OfxPlugin* OfxGetPlugin(int nth);

namespace vantrell::ofx {
namespace {

// The factory is made at the first entry-point call, with the container under a folder of
// the test's own.
class ContainerEnvironment : public ::testing::Environment {
 public:
  // Runs before the first test, and so before the factory exists.
  void SetUp() override {
    folder_ = std::make_unique<vantrell::testing::TempFolder>();
    ::setenv("VANTRELL_CONTAINER_ROOT", folder_->path().c_str(), 1);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<vantrell::testing::TempFolder> folder_;
};
// Registering in a static initialiser puts the environment in place before the tests are run.
// gtest takes ownership of the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ContainerEnvironment);

// The default major version lies above 16, so hosts made without one have camera input.
ofxhost::HostConfig host_named(const std::string& name, int major = 18) {
  ofxhost::HostConfig config;
  config.name = name;
  config.version = {major, 5, 0};
  return config;
}

// Binds the plug-in to a host but does not load it: each test calls load itself to check its
// status. The host is declared first because the plug-in is built with it and must be destroyed
// before it.
struct Loaded {
  explicit Loaded(ofxhost::HostConfig config) : host(std::move(config)), plugin(host, *OfxGetPlugin(0), "factory") {}
  ofxhost::Host host;
  ofxhost::Plugin plugin;
};

TEST(FactoryLoadTest, AcceptsOnlyTheOneHostName) {
  struct Case {
    const char* name;
    bool accepted;
  };
  // The accepted names show that case is ignored and that text may follow the known name. One
  // letter short of it is refused.
  for (const Case& c : {Case{"DaVinciResolve", true}, Case{"davinciresolveStudio", true},
                        Case{"davinciresolv", false}, Case{"otherhost", false}}) {
    Loaded loaded(host_named(c.name));
    EXPECT_EQ(loaded.plugin.load(), c.accepted ? kOfxStatOK : kOfxStatErrMissingHostFeature) << c.name;
    const auto messages = loaded.host.messages();
    if (c.accepted) {
      EXPECT_TRUE(messages.empty()) << c.name;
      // Only a load that succeeded is paired with an unload.
      EXPECT_EQ(loaded.plugin.unload(), kOfxStatOK);
      continue;
    }
    // A missing host feature comes with a message saying what is missing.
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0].type, kOfxMessageError);
    // The message quotes the host name as the host gave it.
    EXPECT_EQ(messages[0].text, std::string("Invalid host: Vantrell Nimbra does not run in the host \"") + c.name + "\"");
  }
}

// A fresh process that meets a wrong host first keeps the settings after the colour mode
// unwritten.
TEST(FactoryLoadDeathTest, RefusedHostWritesNoOverlayKind) {
  // The threadsafe style runs the test binary again for the child, so settings written by other
  // tests in this process are not there. A plain fork would copy them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Failed expectations inside the child do not reach the parent, so both conditions are folded
  // into the exit code.
  EXPECT_EXIT(
      {
        Loaded loaded(host_named("otherhost"));
        const bool refused = loaded.plugin.load() == kOfxStatErrMissingHostFeature;
        std::exit(refused && get_overlay_kind() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(FactoryLoadTest, HostVersionDecidesCameraInputAndReloadWritesAgain) {
  // The two versions lie on either side of the limit: 15 has no camera input, 16 has it.
  for (const auto& [major, camera] : {std::pair{15, false}, std::pair{16, true}}) {
    Loaded loaded(host_named("davinciresolve", major));
    ASSERT_EQ(loaded.plugin.load(), kOfxStatOK);
    EXPECT_EQ(is_camera_input_enabled(), camera) << major;
    EXPECT_EQ(get_overlay_kind(), 1000);
    // Wipes the value that the first load wrote. Finding 1000 again after the reload shows that
    // each load writes it, not just the first in the process.
    set_overlay_kind(0);
    ASSERT_EQ(loaded.plugin.unload(), kOfxStatOK);
    ASSERT_EQ(loaded.plugin.load(), kOfxStatOK);
    EXPECT_EQ(get_overlay_kind(), 1000);
    EXPECT_EQ(get_overlay_type(), 1000);
    EXPECT_EQ(loaded.plugin.unload(), kOfxStatOK);
  }
  // Repeated calls must hand out the same plug-in structure, not a new one for each call.
  EXPECT_EQ(OfxGetPlugin(0), OfxGetPlugin(0));
}

TEST(FactoryDescribeTest, EffectProperties) {
  Loaded loaded(ofxhost::HostConfig{});
  ASSERT_EQ(loaded.plugin.load(), kOfxStatOK);
  ASSERT_EQ(loaded.plugin.describe(), kOfxStatOK);
  ofxhost::PropertySet& p = loaded.plugin.descriptor().properties();
  const std::string id = OfxGetPlugin(0)->pluginIdentifier;
  EXPECT_EQ(id, "example.vantrell.film_nimbra.v7");
  // The version has four numbers, but the labels below show only the first three, 7.4.1.
  EXPECT_EQ(p.ints(kOfxPropVersion), (std::vector<int>{7, 4, 1, 614}));
  EXPECT_EQ(p.get_string(kOfxPropVersionLabel), id);
  for (const char* label : {kOfxPropLabel, kOfxPropShortLabel, kOfxPropLongLabel}) {
    EXPECT_EQ(p.get_string(label), "Vantrell Nimbra 7.4.1") << label;
  }
  EXPECT_EQ(p.get_string(kOfxImageEffectPluginPropGrouping), "Film Emulation");
  EXPECT_EQ(p.get_string(kOfxPropPluginDescription), "Vantrell Nimbra OFX Plugin is a tool for realistic film emulation.");
  // The contexts are compared as a list, so their order counts as well.
  EXPECT_EQ(p.strings(kOfxImageEffectPropSupportedContexts),
            (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
  EXPECT_EQ(p.strings(kOfxImageEffectPropSupportedPixelDepths), std::vector<std::string>{kOfxBitDepthFloat});
  EXPECT_NE(p.get_pointer(kOfxImageEffectPluginPropOverlayInteractV1), nullptr);
  struct IntCase {
    const char* name;
    int value;
  };
  for (const IntCase& c : {IntCase{kOfxImageEffectPluginPropSingleInstance, 0},
                           IntCase{kOfxImageEffectPluginPropHostFrameThreading, 1},
                           IntCase{kOfxImageEffectPropTemporalClipAccess, 0},
                           IntCase{kOfxImageEffectPluginPropFieldRenderTwiceAlways, 0},
                           IntCase{kOfxImageEffectPropSupportsMultipleClipPARs, 0},
                           IntCase{kOfxImageEffectPropSupportsMultiResolution, 0},
                           IntCase{kOfxImageEffectPropSupportsTiles, 0}}) {
    EXPECT_EQ(p.get_int(c.name), c.value) << c.name;
  }
  EXPECT_EQ(p.get_string(kOfxImageEffectPluginRenderThreadSafety), kOfxImageEffectRenderInstanceSafe);
  // These properties hold the strings "true" and "false", not integers, so they cannot join the
  // table above.
  EXPECT_EQ(p.get_string(kOfxImageEffectPropOpenCLRenderSupported), "true");
  EXPECT_EQ(p.get_string(kOfxImageEffectPropNoSpatialAwareness), "false");
  EXPECT_EQ(p.get_string(kOfxImageEffectPropCudaRenderSupported), "false");
  EXPECT_TRUE(loaded.host.messages().empty());
}

// Needs an effect that has been described in a context: the page is looked up by name and used
// without a null check.
std::vector<std::string> page_children(ofxhost::Effect& effect) {
  return effect.params().find("main_page")->properties().strings(kOfxParamPropPageChild);
}

TEST(FactoryDescribeTest, ClipsAndCommonOptionsInBothContexts) {
  Loaded loaded(ofxhost::HostConfig{});
  ASSERT_EQ(loaded.plugin.load(), kOfxStatOK);
  ASSERT_EQ(loaded.plugin.describe(), kOfxStatOK);
  // Each context has a descriptor of its own, so everything below is checked once for each.
  for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}) {
    ASSERT_EQ(loaded.plugin.describe_in_context(context), kOfxStatOK) << context;
    ofxhost::Effect& described = *loaded.plugin.context_descriptor(context);
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
      ofxhost::PropertySet& clip = described.clip(name)->properties();
      EXPECT_EQ(clip.strings(kOfxImageEffectPropSupportedComponents), std::vector<std::string>{kOfxImageComponentRGBA});
      EXPECT_EQ(clip.get_int(kOfxImageEffectPropTemporalClipAccess), 0);
      EXPECT_EQ(clip.get_int(kOfxImageEffectPropSupportsTiles), 0);
      EXPECT_EQ(clip.get_int(kOfxImageClipPropIsMask), 0);
    }
    const std::vector<std::string> children = page_children(described);
    // Stops the test before end() - 3 could point in front of a shorter list.
    ASSERT_GE(children.size(), 3u);
    // Only the tail is compared, so the tools may add any number of children before the common
    // options.
    EXPECT_EQ(std::vector<std::string>(children.end() - 3, children.end()),
              (std::vector<std::string>{"precisionComputation", "updateButton", "allDisableButton"}));
    ofxhost::PropertySet& precision = described.params().find("precisionComputation")->properties();
    // The default is the name of the choice, not its index, because the menu is a string choice.
    EXPECT_EQ(precision.get_string(kOfxParamPropDefault), "half");
    EXPECT_EQ(precision.get_string(kOfxParamPropParent), "propertiesGroup");
    EXPECT_EQ(described.params().find("propertiesGroup")->properties().get_string(kOfxPropLongLabel),
              "Vantrell Common Options");
  }
}

// The nine tools of the mask describe their groups in the describe order; the others none.
TEST(FactoryDescribeTest, NineToolGroupsInDescribeOrder) {
  Loaded loaded(ofxhost::HostConfig{});
  ASSERT_EQ(loaded.plugin.load(), kOfxStatOK);
  ASSERT_EQ(loaded.plugin.describe(), kOfxStatOK);
  ASSERT_EQ(loaded.plugin.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
  std::vector<std::string> groups;
  // The parameters come in the order they were described, so the group names collected here keep
  // that order.
  for (const auto& param : loaded.plugin.context_descriptor(kOfxImageEffectContextFilter)->params().params()) {
    if (param->type() == kOfxParamTypeGroup) groups.push_back(param->name());
  }
  std::vector<std::string> tool_groups;
  for (const std::string& group : groups) {
    // Follows the described groups and not the tool table, so the comparison below tests the real
    // order. The table serves only to pick out tool groups, and the inner search keeps a group
    // named by several rows from being added more than once.
    for (Tool tool : kDescribeOrder) {
      const std::string name(tool_row(tool).group);
      if (group == name && std::find(tool_groups.begin(), tool_groups.end(), name) == tool_groups.end()) {
        tool_groups.push_back(name);
      }
    }
  }
  EXPECT_EQ(tool_groups, (std::vector<std::string>{"inputGroup", "profilesGroup", "blurGroup", "printCorrectionGroup",
                                                   "grainGroup", "bloomGroup", "vignetteGroup", "falseColorGroup",
                                                   "outputGroup"}))
      << ::testing::PrintToString(groups);
  // The common options belong to no tool, so they are missing from the list above and have to come
  // after every tool group.
  EXPECT_EQ(groups.back(), "propertiesGroup");
}

// The listing lines of the input tool's group as a host of that major version is described
// it, by parameter name.
std::map<std::string, std::string> input_listing(int major) {
  // Loads the plug-in afresh for the given version. A failed step returns an empty map, so a
  // caller has to check for that before comparing two results.
  Loaded loaded(host_named("davinciresolve", major));
  std::map<std::string, std::string> lines;
  if (loaded.plugin.load() != kOfxStatOK || loaded.plugin.describe() != kOfxStatOK ||
      loaded.plugin.describe_in_context(kOfxImageEffectContextFilter) != kOfxStatOK) {
    return lines;
  }
  std::istringstream listing(ofxrender::describe_listing(loaded.plugin));
  bool in_group = false;
  for (std::string line; std::getline(listing, line);) {
    // A group line opens or closes the section. The blank after the name keeps a group whose name
    // merely starts the same from matching.
    if (line.starts_with("  group ")) in_group = line.starts_with("  group inputGroup ");
    if (!in_group || !line.starts_with("    ")) continue;
    std::istringstream words(line);
    std::string kind, name;
    words >> kind >> name;
    // Stores the whole line under the parameter's name, so a change in any printed property shows
    // up as a difference.
    lines[name] = line;
  }
  // The same factory serves the next call, so this load has to end before another host version is
  // tried.
  EXPECT_EQ(loaded.plugin.unload(), kOfxStatOK);
  return lines;
}

// The describers are made with the factory, before any load; what they describe follows the
// host that load found. Before major version 16 there is no camera input: no "camera" source,
// the vendor hint says so, and the three camera menus start disabled. Nothing else differs.
TEST(FactoryDescribeTest, HostVersionShapesTheInputTool) {
  const auto old_host = input_listing(15);
  const auto new_host = input_listing(16);
  ASSERT_FALSE(new_host.empty());
  // Going back to 15 after 16 must give the first listing again, which shows that nothing from the
  // newer host stays behind in the describers.
  ASSERT_EQ(input_listing(15), old_host);
  std::vector<std::string> differing;
  // The map is sorted by name, so the differing names come out in alphabetical order whatever
  // their order in the listing.
  for (const auto& [name, line] : new_host) {
    if (old_host.count(name) == 0 || old_host.at(name) != line) differing.push_back(name);
  }
  // The loop visits only names known to the new host. Equal sizes together with the exact list
  // below rule out a parameter that only the old host has.
  EXPECT_EQ(old_host.size(), new_host.size());
  EXPECT_EQ(differing, (std::vector<std::string>{"inputFormat", "inputModel", "inputSource", "inputVendor"}));
  // The choice is searched for with its label, while the old host's line must not contain the word
  // at all.
  EXPECT_NE(new_host.at("inputSource").find("camera \"Choose Camera\""), std::string::npos);
  EXPECT_EQ(old_host.at("inputSource").find("camera"), std::string::npos) << old_host.at("inputSource");
  EXPECT_NE(new_host.at("inputVendor").find("hint \"Choose Camera Vendor\""), std::string::npos);
  EXPECT_NE(old_host.at("inputVendor").find("hint \"This version does not support camera vendors...\""),
            std::string::npos)
      << old_host.at("inputVendor");
  // The menus are still described on the old host but start disabled, so both hosts get the same
  // set of parameters.
  for (const char* menu : {"inputVendor", "inputModel", "inputFormat"}) {
    EXPECT_NE(new_host.at(menu).find(" enabled on"), std::string::npos) << new_host.at(menu);
    EXPECT_NE(old_host.at(menu).find(" enabled off"), std::string::npos) << old_host.at(menu);
  }
}

TEST(FactoryHostFeatureTest, OptionalHintsRefusedStillDescribe) {
  ofxhost::HostConfig config;
  // This host refuses the optional descriptor properties, and the plug-in has to carry on without
  // an error or a message.
  config.descriptor_hints = false;
  Loaded loaded(config);
  ASSERT_EQ(loaded.plugin.load(), kOfxStatOK);
  EXPECT_EQ(loaded.plugin.describe(), kOfxStatOK);
  // Confirms that the property was really refused. Otherwise the host would behave like any other
  // and the test would prove nothing.
  EXPECT_FALSE(loaded.plugin.descriptor().properties().has(kOfxImageEffectPropOpenCLRenderSupported));
  EXPECT_EQ(loaded.plugin.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
  EXPECT_TRUE(loaded.host.messages().empty());
}

TEST(FactoryHostFeatureTest, NoStringChoicesIsAMissingFeatureWithAMessage) {
  ofxhost::HostConfig config;
  config.string_choices = false;
  Loaded loaded(config);
  // Loading succeeds even without string choices. The feature is tested when the effect is
  // described, so the refusal comes one action later.
  ASSERT_EQ(loaded.plugin.load(), kOfxStatOK);
  EXPECT_EQ(loaded.plugin.describe(), kOfxStatErrMissingHostFeature);
  const auto messages = loaded.host.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, kOfxMessageError);
  // Only the property's name is looked for, so the rest of the wording may change.
  EXPECT_NE(messages[0].text.find("kOfxParamHostPropSupportsStrChoice"), std::string::npos) << messages[0].text;
}

}  // namespace
}  // namespace vantrell::ofx
