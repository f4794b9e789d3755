/*
 * Loads the built sample bundle into a test host and checks the plug-in from the host's side. The
 * describe tests compare descriptor properties with tables of expected rows. The instance tests
 * press a button through the fixture, read the log message the plug-in sends back, and then often
 * look at the host's own parameters to confirm that the change arrived there. Render and overlay
 * tests call the actions directly and check status, pixels and messages. Expected strings and
 * numbers mirror those in the sample plug-in, so the two have to change together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <variant>

#include "tests/tools/ofxhost/loaded_plugin.h"
#include "tools/ofxhost/plugin.h"

namespace vantrell::ofxhost {
namespace {

// One expected property. The type held in expected also picks the getter used for the comparison,
// so Ints{0} and Doubles{0.0} are not interchangeable.
struct Row {
  const char* property;
  PropValues expected;
};

// Compares whole value lists, so order and length count too. A missing property ends only this
// helper, through ASSERT_TRUE: later rows are skipped, but the calling test goes on with its next
// statement. The owner appears in each failure text, because many objects share property names.
void expect_properties(const PropertySet& set, const std::string& owner, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    ASSERT_TRUE(set.has(row.property)) << owner << " " << row.property;
    std::visit(
        [&](const auto& expected) {
          using T = std::decay_t<decltype(expected)>;
          // Resolved at compile time for each alternative of the variant, so each branch compares
          // its getter's result with a value of the matching type.
          if constexpr (std::is_same_v<T, Ints>) {
            EXPECT_EQ(set.ints(row.property), expected) << owner << " " << row.property;
          } else if constexpr (std::is_same_v<T, Doubles>) {
            EXPECT_EQ(set.doubles(row.property), expected) << owner << " " << row.property;
          } else if constexpr (std::is_same_v<T, Texts>) {
            EXPECT_EQ(set.strings(row.property), expected) << owner << " " << row.property;
          }
        },
        row.expected);
  }
}

// Builds the three label rows. Property names are kept as plain pointers in Row, which works
// because the kOfx names are string literals.
std::vector<Row> labels(const std::string& label, const std::string& short_label, const std::string& long_label) {
  return {{kOfxPropLabel, Texts{label}}, {kOfxPropShortLabel, Texts{short_label}}, {kOfxPropLongLabel, Texts{long_label}}};
}

// Joins a row list to the output of labels(). Taking a by value lets it be extended and returned
// without touching the caller's list. The right-hand side must be written as
// std::vector<Row>{...}, since a bare brace list can't be an operand of +.
std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The host, bundle, plugin and instance used by the tests come from LoadedPlugin. GoogleTest
// builds a new fixture object for each test, so parameter changes made through one fixture's
// instance don't carry over to the next.
class SamplePluginTest : public testing::LoadedPlugin {
 protected:
  SamplePluginTest() : LoadedPlugin(VANTRELL_SAMPLE_BUNDLE) {}

  // Presses a button as a user does and gives the plug-in's report on it.
  std::string press(const std::string& button) {
    // Clears earlier messages first, so a report found below must come from this press.
    host.clear_reports();
    // A button has no value, so an empty one is passed. A bad status is recorded without stopping,
    // as the fatal ASSERT macros can't be used in a function that returns a string.
    EXPECT_EQ(instance->set_param(button, {}), kOfxStatOK) << button;
    for (const Message& message : host.messages()) {
      // Matches both type and id, because the plug-in sends its reports under the button's own
      // name. Any other message in the list is passed over.
      if (message.type == kOfxMessageLog && message.id == button) return message.text;
    }
    ADD_FAILURE() << "no report on " << button;
    return "";
  }
};

TEST_F(SamplePluginTest, EntryPointsOfferTheOneFactory) {
  // The index counts the factories pushed in getPluginIDs. There is one, so 0 is the only valid
  // index, and both 1 and -1 must give null.
  const OfxPlugin* offered = bundle->plugin(0);
  EXPECT_STREQ(offered->pluginApi, kOfxImageEffectPluginApi);
  EXPECT_EQ(offered->apiVersion, 1);
  EXPECT_STREQ(offered->pluginIdentifier, "org.vantrell.test.sample");
  EXPECT_EQ(offered->pluginVersionMajor, 1u);
  EXPECT_EQ(offered->pluginVersionMinor, 2u);
  EXPECT_EQ(bundle->plugin(1), nullptr);
  EXPECT_EQ(bundle->plugin(-1), nullptr);
}

TEST_F(SamplePluginTest, DescribeSetsTheEffectProperties) {
  const PropertySet& effect = plugin->descriptor().properties();
  // Contexts and pixel depths are expected in the order in which describe() adds them. The CUDA
  // row says "false" although describe() never mentions CUDA: it checks the value the support
  // layer leaves when only OpenCL is switched on.
  expect_properties(effect, "effect",
                    labels("Sample", "Sample Short", "Sample Long") +
                        std::vector<Row>{
                            {kOfxPropVersion, Ints{1, 2, 3, 4}},
                            {kOfxPropVersionLabel, Texts{"sample-label"}},
                            {kOfxImageEffectPluginPropGrouping, Texts{"Test Group"}},
                            {kOfxPropPluginDescription, Texts{"A sample effect."}},
                            {kOfxImageEffectPropSupportedContexts,
                             Texts{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}},
                            {kOfxImageEffectPropSupportedPixelDepths, Texts{kOfxBitDepthFloat, kOfxBitDepthHalf}},
                            {kOfxImageEffectPluginPropSingleInstance, Ints{0}},
                            {kOfxImageEffectPluginPropHostFrameThreading, Ints{1}},
                            {kOfxImageEffectPropTemporalClipAccess, Ints{0}},
                            {kOfxImageEffectPluginPropFieldRenderTwiceAlways, Ints{0}},
                            {kOfxImageEffectPropSupportsMultipleClipPARs, Ints{0}},
                            {kOfxImageEffectPropSupportsMultiResolution, Ints{0}},
                            {kOfxImageEffectPropSupportsTiles, Ints{0}},
                            {kOfxImageEffectPluginRenderThreadSafety, Texts{kOfxImageEffectRenderInstanceSafe}},
                            {kOfxImageEffectPropOpenCLRenderSupported, Texts{"true"}},
                            {kOfxImageEffectPropCudaRenderSupported, Texts{"false"}},
                            {kOfxImageEffectPropNoSpatialAwareness, Texts{"true"}},
                        });
  // Only the presence of the overlay entry point can be checked, as its address is not known in
  // advance.
  EXPECT_NE(effect.get_pointer(kOfxImageEffectPluginPropOverlayInteractV1), nullptr);
}

TEST_F(SamplePluginTest, DescribeInContextSetsClipsAndEveryParameterKind) {
  // The plug-in ignores the context when describing, so both contexts are held to the same tables.
  for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}) {
    Effect* described = plugin->context_descriptor(context);
    ASSERT_NE(described, nullptr);
    ASSERT_EQ(described->clips().size(), 2u);
    expect_properties(described->clip(kOfxImageEffectSimpleSourceClipName)->properties(), "Source",
                      {{kOfxImageEffectPropSupportedComponents, Texts{kOfxImageComponentRGBA, kOfxImageComponentRGB}},
                       {kOfxImageEffectPropTemporalClipAccess, Ints{0}},
                       {kOfxImageEffectPropSupportsTiles, Ints{0}},
                       {kOfxImageClipPropIsMask, Ints{0}}});
    expect_properties(described->clip(kOfxImageEffectOutputClipName)->properties(), "Output",
                      {{kOfxImageEffectPropSupportedComponents, Texts{kOfxImageComponentRGBA}},
                       {kOfxImageEffectPropSupportsTiles, Ints{0}}});

    // Listed in the order in which describeInContext defines them. The list serves twice: for the
    // order of all parameters and for the page's child list.
    const Texts children{"sampleDouble", "sampleInt",        "sampleChoice",   "sampleStrChoice", "sampleEmptyChoice",
                         "sampleBool",   "samplePosition",   "sampleText",     "readButton",      "deleteKeysButton",
                         "rebuildButton", "hideButton",      "setButton",      "failButton"};
    Texts defined;
    for (const auto& param : described->params().params()) defined.push_back(param->name());
    // The page and the group are defined before everything else and are not children of the page,
    // so they are put in front of the shared list here.
    Texts expected_names{"main_page", "sampleGroup"};
    expected_names.insert(expected_names.end(), children.begin(), children.end());
    EXPECT_EQ(defined, expected_names);

    const Texts group{"sampleGroup"};
    // Some rows check results that describeInContext doesn't ask for directly. Helpers copy one
    // label into all three label forms, and string choices come out with animation off.
    // "samplePosition" sets only its main label, so the short one stays at the parameter's name.
    // Its overlay handle row is 0 because the plug-in switches that on only when the host says it
    // has one. The parent of "sampleEmptyChoice" is empty because it was defined with a null
    // group.
    const std::vector<std::pair<std::string, std::vector<Row>>> params = {
        {"main_page", {{kOfxParamPropType, Texts{kOfxParamTypePage}}, {kOfxParamPropPageChild, children}}},
        {"sampleGroup", labels("Sample Group", "Group", "The Sample Group") +
                            std::vector<Row>{{kOfxParamPropType, Texts{kOfxParamTypeGroup}},
                                             {kOfxParamPropHint, Texts{"Group hint"}},
                                             {kOfxParamPropGroupOpen, Ints{0}},
                                             {kOfxParamPropSecret, Ints{0}}}},
        {"sampleDouble", labels("Amount", "Amount", "Amount") +
                             std::vector<Row>{{kOfxParamPropType, Texts{kOfxParamTypeDouble}},
                                              {kOfxParamPropHint, Texts{"Apply the amount"}},
                                              {kOfxParamPropDefault, Doubles{0.5}},
                                              {kOfxParamPropMin, Doubles{-1.0}},
                                              {kOfxParamPropMax, Doubles{2.0}},
                                              {kOfxParamPropDisplayMin, Doubles{-1.0}},
                                              {kOfxParamPropDisplayMax, Doubles{2.0}},
                                              {kOfxParamPropIncrement, Doubles{0.01}},
                                              {kOfxParamPropDoubleType, Texts{kOfxParamDoubleTypeScale}},
                                              {kOfxParamPropEvaluateOnChange, Ints{1}},
                                              {kOfxParamPropAnimates, Ints{1}},
                                              {kOfxParamPropParent, group}}},
        {"sampleInt", labels("Count", "Count", "Count") +
                          std::vector<Row>{{kOfxParamPropType, Texts{kOfxParamTypeInteger}},
                                           {kOfxParamPropHint, Texts{"How many"}},
                                           {kOfxParamPropDefault, Ints{3}},
                                           {kOfxParamPropMin, Ints{0}},
                                           {kOfxParamPropMax, Ints{10}},
                                           {kOfxParamPropDisplayMin, Ints{0}},
                                           {kOfxParamPropDisplayMax, Ints{10}},
                                           {kOfxParamPropEvaluateOnChange, Ints{0}},
                                           {kOfxParamPropAnimates, Ints{1}},
                                           {kOfxParamPropParent, group}}},
        {"sampleChoice",
         labels("Mode", "Mode", "Mode") +
             std::vector<Row>{{kOfxParamPropType, Texts{kOfxParamTypeChoice}},
                              {kOfxParamPropHint, Texts{"Perforation Mode\n\nNegative: Negative\nPositive: Positive"}},
                              {kOfxParamPropChoiceOption, Texts{"Negative", "Positive", "OFF"}},
                              {kOfxParamPropDefault, Ints{0}},
                              {kOfxParamPropAnimates, Ints{1}},
                              {kOfxParamPropEvaluateOnChange, Ints{1}},
                              {kOfxParamPropParent, group}}},
        {"sampleStrChoice", labels("Quality", "Quality", "Quality") +
                                std::vector<Row>{{kOfxParamPropType, Texts{kOfxParamTypeStrChoice}},
                                                 {kOfxParamPropHint, Texts{"Choose precision"}},
                                                 {kOfxParamPropScriptName, Texts{"sampleStrChoice"}},
                                                 {kOfxParamPropChoiceEnum, Texts{"half", "normal"}},
                                                 {kOfxParamPropChoiceOption, Texts{"Normal - fast", "High - slow"}},
                                                 {kOfxParamPropDefault, Texts{"half"}},
                                                 {kOfxParamPropAnimates, Ints{0}},
                                                 {kOfxParamPropEvaluateOnChange, Ints{1}},
                                                 {kOfxParamPropParent, group}}},
        {"sampleEmptyChoice", {{kOfxParamPropType, Texts{kOfxParamTypeStrChoice}},
                               {kOfxParamPropChoiceEnum, Texts{}},
                               {kOfxParamPropChoiceOption, Texts{}},
                               {kOfxParamPropDefault, Texts{""}},
                               {kOfxParamPropParent, Texts{""}}}},
        {"sampleBool", labels("Enabled", "Enabled", "Enabled") +
                           std::vector<Row>{{kOfxParamPropType, Texts{kOfxParamTypeBoolean}},
                                            {kOfxParamPropDefault, Ints{1}},
                                            {kOfxParamPropAnimates, Ints{0}},
                                            {kOfxParamPropEvaluateOnChange, Ints{1}},
                                            {kOfxParamPropParent, group}}},
        {"samplePosition", {{kOfxParamPropType, Texts{kOfxParamTypeDouble2D}},
                            {kOfxPropLabel, Texts{"Center"}},
                            {kOfxPropShortLabel, Texts{"samplePosition"}},
                            {kOfxParamPropHint, Texts{"Position of the centre"}},
                            {kOfxParamPropDefault, Doubles{0.25, -0.5}},
                            {kOfxParamPropDoubleType, Texts{kOfxParamDoubleTypeXYAbsolute}},
                            {kOfxParamPropDefaultCoordinateSystem, Texts{kOfxParamCoordinatesNormalised}},
                            {kOfxParamPropUseHostOverlayHandle, Ints{0}}}},
        {"sampleText", {{kOfxParamPropType, Texts{kOfxParamTypeString}},
                        {kOfxParamPropDefault, Texts{""}},
                        {kOfxParamPropAnimates, Ints{0}},
                        {kOfxParamPropPersistant, Ints{1}},
                        {kOfxParamPropSecret, Ints{1}}}},
        {"readButton", labels("readButton", "readButton", "readButton") +
                           std::vector<Row>{{kOfxParamPropType, Texts{kOfxParamTypePushButton}},
                                            {kOfxParamPropParent, group}}},
    };
    // A missing parameter ends the whole test here, since the lines below would dereference a null
    // pointer.
    for (const auto& [name, rows] : params) {
      Param* param = described->params().find(name);
      ASSERT_NE(param, nullptr) << name;
      expect_properties(param->properties(), name, rows);
    }
  }
}

TEST(SamplePluginLoad, RefusedHostIsAMissingHostFeature) {
  // Sets up its own host instead of using the fixture, because the name has to be in place before
  // the plug-in's load action runs.
  HostConfig config;
  config.name = "refuse";
  Host host(config);
  auto opened = Bundle::open(VANTRELL_SAMPLE_BUNDLE);
  ASSERT_TRUE(opened) << opened.error();
  // Uses the OfxPlugin entry that belongs to the opened bundle. As opened is declared first, it is
  // destroyed last and outlives the plugin.
  Plugin plugin(host, *opened->plugin(0), opened->library_path());
  EXPECT_EQ(plugin.load(), kOfxStatErrMissingHostFeature);
}

TEST_F(SamplePluginTest, ValueAtTimeFollowsTheKeyframes) {
  Param* amount = instance->param("sampleDouble");
  // Two keys form a ramp from 0 to 10 over times 0 to 10, so the value at each time equals the
  // time itself.
  amount->set_value_at(0.0, ParamValue{{0.0}, ""});
  amount->set_value_at(10.0, ParamValue{{10.0}, ""});
  instance->set_time(2.0);
  // The first 2 is the value at the current time; 0, 5 and 10 are read at fixed times, the 5 being
  // interpolated between the keys. The rest are the described defaults, and "exists 10" is two
  // flags, 1 and 0.
  EXPECT_EQ(press("readButton"),
            "2 0 5 10 keys 2 animating 1 int 3 choice 0 str half bool 1 position 0.25,-0.5 text '' exists 10");
}

TEST_F(SamplePluginTest, DeleteAllKeysKeepsTheValueAtTheCurrentTime) {
  Param* amount = instance->param("sampleDouble");
  amount->set_value_at(0.0, ParamValue{{0.0}, ""});
  amount->set_value_at(10.0, ParamValue{{10.0}, ""});
  // The current time decides which value is kept: at time 5 the ramp stands at 5.
  instance->set_time(5.0);
  EXPECT_EQ(press("deleteKeysButton"), "keys 0 value 5");
  EXPECT_TRUE(amount->keys().empty());
  // Had the ramp survived, time 9 would give 9. Getting 5 shows that the value is now constant.
  EXPECT_EQ(amount->value_at(9.0).numbers, Doubles{5.0});
}

TEST_F(SamplePluginTest, ChoiceOptionsAreRebuiltOnTheInstance) {
  // Three options with "Deselect" at index 0 and "B" at index 2, then two string options where
  // enum "y" has the label "Y". The empty choice is not rebuilt and still reports no options.
  EXPECT_EQ(press("rebuildButton"), "choice 3 Deselect B str 2 y=Y empty 0 ''");
  Param* choice = instance->param("sampleChoice");
  // The report shows the plug-in's view; these lines read the host's copy, to confirm that the
  // edits got there.
  EXPECT_EQ(choice->properties().strings(kOfxParamPropChoiceOption), (Texts{"Deselect", "A", "B"}));
  EXPECT_EQ(choice->properties().ints(kOfxParamPropDefault), Ints{1});
  // An index choice holds its index as a number, so selecting "B" reads back as 2.0, while the
  // string choice below holds the enum in text.
  EXPECT_EQ(choice->value_at(0.0).numbers, Doubles{2.0});
  Param* precision = instance->param("sampleStrChoice");
  EXPECT_EQ(precision->properties().strings(kOfxParamPropChoiceEnum), (Texts{"x", "y"}));
  EXPECT_EQ(precision->properties().strings(kOfxParamPropChoiceOption), (Texts{"Ex", "Y"}));
  EXPECT_EQ(precision->properties().strings(kOfxParamPropDefault), Texts{"y"});
  EXPECT_EQ(precision->value_at(0.0).text, "x");
  // The descriptor keeps its options.
  Param* described = plugin->context_descriptor(kOfxImageEffectContextFilter)->params().find("sampleStrChoice");
  // Rebuilding the options on an instance must not leak into the descriptor.
  EXPECT_EQ(described->properties().strings(kOfxParamPropChoiceEnum), (Texts{"half", "normal"}));
}

TEST_F(SamplePluginTest, SecretEnabledAndHintToggleOnTheInstance) {
  EXPECT_EQ(press("hideButton"), "secret 1 enabled 0 hint hidden 1");
  // Secret was toggled on the double and enabled on the int, so each is read from its own
  // parameter.
  EXPECT_EQ(instance->param("sampleDouble")->properties().get_int(kOfxParamPropSecret), 1);
  EXPECT_EQ(instance->param("sampleInt")->properties().get_int(kOfxParamPropEnabled), 0);
  EXPECT_EQ(instance->param("sampleDouble")->properties().get_string(kOfxParamPropHint), "hidden 1");
  // The second press flips both states back, which shows that the plug-in reads the current state
  // and doesn't just set a fixed one.
  EXPECT_EQ(press("hideButton"), "secret 0 enabled 1 hint hidden 0");
}

TEST_F(SamplePluginTest, ValuesAndDefaultsAreSetInOneEditBlock) {
  EXPECT_EQ(press("setButton"), "default 1.25");
  // There are no keys, so reading at time 0 gives the plain value. Integers and booleans come back
  // as doubles: 7 as 7.0 and false as 0.0.
  EXPECT_EQ(instance->param("sampleDouble")->value_at(0.0).numbers, Doubles{1.5});
  EXPECT_EQ(instance->param("sampleInt")->value_at(0.0).numbers, Doubles{7.0});
  EXPECT_EQ(instance->param("sampleBool")->value_at(0.0).numbers, Doubles{0.0});
  EXPECT_EQ(instance->param("samplePosition")->value_at(0.0).numbers, (Doubles{0.5, 0.75}));
  EXPECT_EQ(instance->param("sampleText")->value_at(0.0).text, "typed");
  // The default moved to 1.25 while the value checked above is still 1.5, so the two are stored
  // apart.
  EXPECT_EQ(instance->param("sampleDouble")->default_value().numbers, Doubles{1.25});
  // Five values were set, yet the history has one entry, named after the block. The later
  // setDefault call adds none.
  EXPECT_EQ(instance->effect().params().edit_history(), Texts{"sampleEdit"});
}

TEST_F(SamplePluginTest, FailedFetchFailsTheActionAndLeavesTheInstanceUsable) {
  // The exception from fetching "missing" must stay inside the plug-in's entry point and come out
  // as a status. The press that follows shows that the same instance still answers.
  EXPECT_EQ(instance->set_param("failButton", {}), kOfxStatErrUnknown);
  EXPECT_NE(press("readButton"), "");
}

// Fills an RGBA float image with a rising value, so that each channel of each pixel differs: float
// 0 is 0.5 and float 4, the first channel of the second pixel, is 0.54. A row or column copied to
// the wrong place then shows up in a comparison.
std::shared_ptr<HostImage> pattern_image(int width, int height) {
  auto image = std::make_shared<HostImage>(
      HostImage::blank(kOfxBitDepthFloat, kOfxImageComponentRGBA, OfxRectI{0, 0, width, height}));
  auto* values = reinterpret_cast<float*>(image->pixels.data());
  // The buffer size is counted in bytes, so it is divided by the size of a float: 9 by 13 pixels
  // give 468 values.
  for (size_t i = 0; i < image->pixels.size() / sizeof(float); ++i) values[i] = 0.5f + 0.01f * float(i);
  return image;
}

TEST_F(SamplePluginTest, RenderCopiesThroughTheThreadedProcessor) {
  // Width and height differ, so swapping them would show, and 13 rows can't be shared out evenly
  // among 2 to 12 threads, so uneven shares are covered as well.
  const auto source = pattern_image(9, 13);
  instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(source);
  ASSERT_EQ(instance->render(RenderRequest{}), kOfxStatOK);
  EXPECT_EQ(instance->output()->pixels, source->pixels);
  // The plug-in's only message while rendering is the one for a missing image, so an empty list
  // confirms that both images were fetched.
  EXPECT_TRUE(host.messages().empty());
}

TEST_F(SamplePluginTest, RefusedImageFetchGivesANullImage) {
  instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(nullptr);
  // The status is still kOfxStatOK, because render() reports the missing image and returns. The
  // message below is the only sign of the problem.
  ASSERT_EQ(instance->render(RenderRequest{}), kOfxStatOK);
  EXPECT_EQ(host.messages(), (std::vector<Message>{{kOfxMessageError, "render", "no source image", false}}));
}

TEST_F(SamplePluginTest, GpuPathThatThePluginLacksIsUnsupported) {
  // A source must be set: without one, render() would return early with kOfxStatOK and never reach
  // the processor.
  instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(pattern_image(4, 4));
  EXPECT_EQ(instance->render(RenderRequest{0.0, std::nullopt, ImageMode::OpenClQueue}), kOfxStatErrUnsupported);
}

TEST_F(SamplePluginTest, OverlayActionsAnswerHandledOrDefault) {
  // The pen position is divided by this size, so it must be set before the pen goes down.
  instance->set_project_size(1000.0, 500.0);
  auto overlay = instance->create_overlay();
  ASSERT_TRUE(overlay) << overlay.error();
  EXPECT_EQ((*overlay)->pen_down({250.0, 400.0}), kOfxStatOK);
  // 250 / 1000 is 0.25 and 400 / 500 is 0.8. The new value replaces the default of (0.25, -0.5),
  // so the second number is the one that proves the write.
  EXPECT_EQ(instance->param("samplePosition")->value_at(0.0).numbers, (Doubles{0.25, 0.8}));
  // SampleInteract doesn't override pen up or draw, and an action nobody handles answers with the
  // default reply.
  EXPECT_EQ((*overlay)->pen_up({0.0, 0.0}), kOfxStatReplyDefault);
  EXPECT_EQ((*overlay)->draw(), kOfxStatReplyDefault);
  // keyDown compares the key's text with "x" and returns the result, so true becomes kOfxStatOK
  // and false the default reply.
  EXPECT_EQ((*overlay)->key_down('x', "x"), kOfxStatOK);
  EXPECT_EQ((*overlay)->key_down('y', "y"), kOfxStatReplyDefault);
  // Here keyUp throws with a status of its own, and that status comes back instead of the general
  // kOfxStatErrUnknown seen with "failButton".
  EXPECT_EQ((*overlay)->key_up('x', "x"), kOfxStatErrValue);
  EXPECT_EQ((*overlay)->lose_focus(), kOfxStatOK);
  // Losing focus asks for one redraw. Moving the position with the pen earlier adds nothing to
  // this count.
  EXPECT_EQ((*overlay)->redraw_requests(), 1);
}

}  // namespace
}  // namespace vantrell::ofxhost
