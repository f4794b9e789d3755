/*
 * Loads the test plug-in's bundle through the host and checks how the two work together:
 * description, rendering, parameter edits, change actions, messages and overlay interaction. The
 * fixture inherits its set-up and teardown, so a fixture test starts with a fresh host and Filter
 * instance and also fails if the host has recorded a fault by the end. Two plain tests cover the
 * host's defaults and a missing bundle.
 */
#include "tools/ofxhost/plugin.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/tools/ofxhost/loaded_plugin.h"

namespace vantrell::ofxhost {
namespace {

// A float RGBA image whose every component differs.
std::shared_ptr<HostImage> pattern_image(int width, int height) {
  auto image = std::make_shared<HostImage>(
      HostImage::blank(kOfxBitDepthFloat, kOfxImageComponentRGBA, OfxRectI{0, 0, width, height}));
  auto* values = reinterpret_cast<float*>(image->pixels.data());
  // The first pixel is 0.25, 0.251, 0.252, 0.253 and the values go on rising, so a shifted row,
  // column or channel shows when pixels are compared.
  for (size_t i = 0; i < image->pixels.size() / sizeof(float); ++i) values[i] = 0.25f + 0.001f * float(i);
  return image;
}

// The test plug-in loaded, described in both contexts and instantiated in the filter one.
class CopyPluginTest : public testing::LoadedPlugin {
 protected:
  CopyPluginTest() : LoadedPlugin(VANTRELL_TEST_BUNDLE) {}
};

TEST_F(CopyPluginTest, DescribesTheEffect) {
  PropertySet& effect = plugin->descriptor().properties();
  EXPECT_EQ(effect.get_string(kOfxPropLabel), "Test Copy");
  EXPECT_EQ(effect.strings(kOfxImageEffectPropSupportedContexts),
            (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
  EXPECT_EQ(effect.get_string(kOfxImageEffectPropOpenCLRenderSupported), "true");
  Effect* filter = plugin->context_descriptor(kOfxImageEffectContextFilter);
  ASSERT_NE(filter, nullptr);
  EXPECT_NE(filter->clip(kOfxImageEffectSimpleSourceClipName), nullptr);
  EXPECT_EQ(filter->params().params().size(), 11u);
  // The set-up described the plug-in in Filter and General, so asking for a Generator instance
  // gives an error that holds an OFX status.
  EXPECT_EQ(plugin->create_instance(kOfxImageEffectContextGenerator).error(), kOfxStatErrValue);
}

// Runs the render test once per image mode, so images in host memory and on an OpenCL queue must
// both yield the source's exact bytes.
class CopyPluginRenderTest : public CopyPluginTest, public ::testing::WithParamInterface<ImageMode> {};

TEST_P(CopyPluginRenderTest, CopiesTheSourceWithoutMessages) {
  const auto source = pattern_image(7, 5);
  instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(source);
  ASSERT_EQ(instance->render(RenderRequest{3.0, std::nullopt, GetParam()}), kOfxStatOK);
  ASSERT_NE(instance->output(), nullptr);
  EXPECT_EQ(instance->output()->pixels, source->pixels);
  // A single entry of 3.0 shows that the source was fetched once, at the time of the render.
  EXPECT_EQ(instance->clip(kOfxImageEffectSimpleSourceClipName)->take_fetch_times(), std::vector<double>{3.0});
  EXPECT_TRUE(host.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, CopyPluginRenderTest, ::testing::Values(ImageMode::HostMemory, ImageMode::OpenClQueue));

// The source clip is given no image here, and the failure reaches the caller as the render's
// status.
TEST_F(CopyPluginTest, RenderWithoutSourceFails) {
  EXPECT_EQ(instance->render(RenderRequest{}), kOfxStatFailed);
}

TEST_F(CopyPluginTest, OutputOfAnotherDepthIsRefused) {
  instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(pattern_image(2, 2));
  // The source stays float while the output clip's depth becomes short, so the two disagree and
  // the render is refused.
  instance->clip(kOfxImageEffectOutputClipName)
      ->properties()
      .set_value(kOfxImageEffectPropPixelDepth, std::vector<std::string>{kOfxBitDepthShort});
  EXPECT_EQ(instance->render(RenderRequest{}), kOfxStatErrImageFormat);
}

TEST_F(CopyPluginTest, ResetEditsParametersInOneBlock) {
  Param* gain = instance->param("gain");
  // Two keys give the reset some animation to remove. Afterwards the value at 5 is 1.0, not the
  // keyed 3.0.
  gain->set_value_at(0.0, ParamValue{{2.0}, ""});
  gain->set_value_at(5.0, ParamValue{{3.0}, ""});
  ASSERT_EQ(instance->set_param("reset", {}), kOfxStatOK);

  EXPECT_TRUE(gain->keys().empty());
  EXPECT_EQ(gain->value_at(5.0), (ParamValue{{1.0}, ""}));
  Param* quality = instance->param("quality");
  EXPECT_EQ(quality->properties().strings(kOfxParamPropChoiceOption), std::vector<std::string>{"Draft"});
  EXPECT_EQ(quality->properties().strings(kOfxParamPropChoiceEnum), std::vector<std::string>{"draft"});
  EXPECT_EQ(quality->text_at(0.0), "draft");
  EXPECT_EQ(instance->param("note")->properties().get_int(kOfxParamPropSecret), 0);
  // The single entry shows that the reset's edits were made inside one begin and end pair.
  EXPECT_EQ(instance->effect().params().edit_history(), std::vector<std::string>{"reset"});
  EXPECT_TRUE(host.messages().empty());
}

TEST_F(CopyPluginTest, EveryChangeReasonIsAnswered) {
  for (const char* reason : {kOfxChangeUserEdited, kOfxChangePluginEdited, kOfxChangeTime}) {
    // The begin and end actions get the default reply, while the change itself returns kOfxStatOK
    // for all three reasons.
    EXPECT_EQ(instance->begin_instance_changed(reason), kOfxStatReplyDefault) << reason;
    EXPECT_EQ(instance->instance_changed("gain", reason, 1.0), kOfxStatOK) << reason;
    EXPECT_EQ(instance->end_instance_changed(reason), kOfxStatReplyDefault) << reason;
  }
  EXPECT_EQ(instance->set_param("missing", {}), kOfxStatErrUnknown);
}

TEST_F(CopyPluginTest, MessagesAreCaptured) {
  ASSERT_EQ(instance->set_param("report", {}), kOfxStatOK);
  const std::vector<Message> expected = {{kOfxMessageError, "report", "reported error", false}};
  EXPECT_EQ(host.messages(), expected);
}

TEST_F(CopyPluginTest, OverlayMovesTheCentre) {
  // The parameter is stored as a fraction of the project size: the pen at (50, 25) in a 200 by 100
  // project gives 50/200 and 25/100, so (0.25, 0.25).
  instance->set_project_size(200.0, 100.0);
  auto overlay = instance->create_overlay();
  ASSERT_TRUE(overlay);
  Overlay& o = **overlay;
  EXPECT_EQ(o.gain_focus(), kOfxStatOK);
  EXPECT_EQ(o.pen_down({0, 0}), kOfxStatOK);
  EXPECT_EQ(o.pen_motion({50.0, 25.0}), kOfxStatOK);
  EXPECT_EQ(o.pen_up({50.0, 25.0}), kOfxStatOK);
  EXPECT_EQ(o.key_down('a', "a"), kOfxStatReplyDefault);
  EXPECT_EQ(o.draw(), kOfxStatReplyDefault);
  EXPECT_EQ(o.lose_focus(), kOfxStatOK);
  // Both counts are totals over the whole sequence above, which has a single draw call. The
  // history below shows the drag as one edit block.
  EXPECT_EQ(o.redraw_requests(), 2);
  EXPECT_EQ(o.interact().swaps, 1);
  EXPECT_EQ(instance->param("center")->value_at(0.0), (ParamValue{{0.25, 0.25}, ""}));
  EXPECT_EQ(instance->effect().params().edit_history(), std::vector<std::string>{"centerInteraction"});
}

TEST(HostTest, DefaultsAreAcceptedHostValues) {
  Host host;
  std::string name = host.properties().get_string(kOfxPropName);
  // Lower-casing makes the prefix check ignore case. The cast to unsigned char is needed because
  // std::tolower is undefined for negative char values other than EOF.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(name.substr(0, 14), "davinciresolve");
  EXPECT_GT(host.properties().get_int(kOfxPropVersion, 0), 15);
  EXPECT_EQ(Host::current(), &host);
}

TEST(BundleTest, MissingBundleIsAnError) {
  auto opened = Bundle::open("/nonexistent/Nothing.ofx.bundle");
  ASSERT_FALSE(opened);
  // The error text has to name the bundle that could not be opened.
  EXPECT_NE(opened.error().find("Nothing.ofx"), std::string::npos);
}

}  // namespace
}  // namespace vantrell::ofxhost
