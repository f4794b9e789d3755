/*
 * Builds the plug-in under test and the fixture calls that drive it. A configuration stored by
 * create is read twice on the way to an instance: while the filter context is described, for the
 * precision choice, and in the instance's constructor, for the tool mask and the companions.
 * Changes then go through the host instance, while frames call the effect core directly.
 */
#include "tests/ofx/instance/instance_plugin.h"

#include "ofx/support/ofx_support.h"
#include "tests/ofx/test_effect.h"

namespace vantrell::ofx::testing {
namespace {

// The host creates the effect through the factory, which has no argument for test settings, so
// they pass through this process-wide slot.
InstanceConfig& next_config() {
  static InstanceConfig config;
  return config;
}

class RecordedInstance : public Interaction {
 public:
  explicit RecordedInstance(OfxImageEffectHandle handle)
      : Interaction(handle, nullptr, static_cast<std::int32_t>(next_config().tool_mask), 256,
                    next_config().recording_companions ? std::make_unique<RecordingCompanions>() : nullptr) {}

  void render(const OFX::RenderArguments& args) override { update_frame_state(args); }
};

class InstanceFactory : public OFX::PluginFactoryHelper<InstanceFactory> {
 public:
  InstanceFactory() : OFX::PluginFactoryHelper<InstanceFactory>("org.vantrell.test.instance", 7, 4) {}

  void describe(OFX::ImageEffectDescriptor& desc) override {
    describe_filter(desc, "Instance");
  }

  void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) override {
    OFX::PageParamDescriptor* page = describe_filter_clips(desc);
    for (const char* name : {"exportButton", "allDisableButton", "updateButton", "filmDownloadButton",
                             "printDownloadButton", "cameraDownloadButton", "otherButton"}) {
      page->addChild(*desc.definePushButtonParam(name));
    }
    OFX::BooleanParamDescriptor* grain = desc.defineBooleanParam("grainEnabled");
    grain->setDefault(true);
    page->addChild(*grain);
    // Without a configured precision the parameter is not defined at all, which is how a test gets
    // an effect that lacks the choice.
    if (const auto& precision = next_config().precision) {
      OFX::StrChoiceParamDescriptor* choice = desc.defineStrChoiceParam("precisionComputation");
      choice->appendOption("half", "Normal - fast");
      choice->appendOption("normal", "High - slow");
      choice->setDefault(*precision);
      page->addChild(*choice);
    }
  }

  OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
    return new RecordedInstance(handle);
  }
};

}  // namespace

void InstanceTest::create(const InstanceConfig& config) {
  // Must come before the load, because describing already reads the configuration.
  next_config() = config;
  load_and_create("instance_test");
}

void InstanceTest::TearDown() {
  // The base tear-down goes first, so that anything recorded during it is forgotten as well.
  InProcessPlugin::TearDown();
  Recorder::get().reset();
}

OfxStatus InstanceTest::change(const std::string& name, const std::string& reason) {
  // EXPECT rather than ASSERT lets the end action follow a failed change, whose status is returned
  // for the test to judge.
  EXPECT_EQ(instance->begin_instance_changed(reason), kOfxStatOK);
  const OfxStatus status = instance->instance_changed(name, reason, instance->time());
  EXPECT_EQ(instance->end_instance_changed(reason), kOfxStatOK);
  return status;
}

// Runs on the calling thread with only the time set, so a test can call it from a second thread.
void InstanceTest::frame(double time) { core().update_frame_state(OFX::RenderArguments{.time = time}); }

}  // namespace vantrell::ofx::testing

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
  // The array keeps a pointer, so the factory has to outlive this call.
  static vantrell::ofx::testing::InstanceFactory factory;
  ids.push_back(&factory);
}
