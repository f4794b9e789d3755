// A plug-in built on the support layer, for the tests: it describes one parameter of each
// kind and answers a few buttons with parameter operations whose results it reports as log
// messages ("OfxMessageLog", identifier = the button's name).
#include <cstring>
#include <memory>
#include <sstream>

#include "ofx/support/ofx_support.h"
#include "ofx/support/param_helpers.h"

namespace sample {
namespace {

using vantrell::ofx::define_choice_param;
using vantrell::ofx::define_double_param;
using vantrell::ofx::define_index_choice_param;
using vantrell::ofx::define_int_param;

// Copies the source rows of each thread's part of the window (float RGBA in host memory).
class CopyProcessor : public OFX::ImageProcessor {
 public:
  // Keeps only a reference to the source, so the image must outlive process(). In render() the
  // owning unique_ptr is declared before the processor and so is destroyed after it.
  CopyProcessor(OFX::ImageEffect& effect, const OFX::Image& source) : OFX::ImageProcessor(effect), source_(source) {}

  // Runs once per share of the render window. It writes only the pixels of the window it is given,
  // so calls on separate windows need no lock. Nothing is clipped: both images must cover the
  // window, and x2 must not be below x1 because the width is cast to an unsigned size.
  void multiThreadProcessImages(OfxRectI window) override {
    const size_t pixel = 4 * sizeof(float);
    for (int y = window.y1; y < window.y2; ++y) {
      // Each side subtracts its own bounds, so the two images may start at different x. With 16
      // bytes a pixel, window.x1 = 2 and bounds starting at 0 give an offset of 32 bytes.
      std::memcpy(row(*_dstImg, y) + (window.x1 - _dstImg->getBounds().x1) * pixel,
                  row(source_, y) + (window.x1 - source_.getBounds().x1) * pixel,
                  static_cast<size_t>(window.x2 - window.x1) * pixel);
    }
  }

 private:
  // Finds the start of row y in image coordinates, not buffer rows: with y1 = -2 and 160 bytes a
  // row, y = 1 lies 480 bytes in. The multiplication is done in ptrdiff_t, so big images don't
  // overflow int and a negative row stride also works.
  static char* row(const OFX::Image& image, int y) {
    return static_cast<char*>(image.getPixelData()) +
           static_cast<ptrdiff_t>(y - image.getBounds().y1) * image.getRowBytes();
  }
  const OFX::Image& source_;
};

class SampleEffect : public OFX::ImageEffect {
 public:
  // Looks up every clip and parameter once, by name and kind. The names must match those in
  // SampleFactory::describeInContext, because fetching an undefined parameter throws, as
  // "failButton" shows.
  explicit SampleEffect(OfxImageEffectHandle handle)
      : OFX::ImageEffect(handle),
        source_(fetchClip(kOfxImageEffectSimpleSourceClipName)),
        output_(fetchClip(kOfxImageEffectOutputClipName)),
        number_(fetchDoubleParam("sampleDouble")),
        count_(fetchIntParam("sampleInt")),
        choice_(fetchChoiceParam("sampleChoice")),
        strChoice_(fetchStrChoiceParam("sampleStrChoice")),
        emptyChoice_(fetchStrChoiceParam("sampleEmptyChoice")),
        flag_(fetchBooleanParam("sampleBool")),
        position_(fetchDouble2DParam("samplePosition")),
        text_(fetchStringParam("sampleText")) {}

  void render(const OFX::RenderArguments& args) override {
    std::unique_ptr<OFX::Image> source = source_->fetchImage(args.time);
    std::unique_ptr<OFX::Image> output = output_->fetchImage(args.time);
    // A missing image is reported as a message, not as a failed action: render returns normally
    // and the host sees kOfxStatOK. When both are missing, the source is the one named.
    if (!source || !output) {
      sendMessage(OFX::Message::eMessageError, "render", source ? "no output image" : "no source image");
      return;
    }
    CopyProcessor processor(*this, *source);
    processor.setDstImg(output.get());
    processor.setRenderWindow(args.renderWindow);
    // Must be set before process(). When the host renders with an OpenCL queue the action ends in
    // kOfxStatErrUnsupported, since CopyProcessor overrides only the host memory method.
    processor.setGPURenderArgs(args);
    processor.process();
  }

  void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override {
    // Changes with another reason, such as those from the plug-in's own setValue calls, are
    // dropped, so the branches below can't set each other off.
    if (args.reason != OFX::eChangeUserEdit) return;
    std::ostringstream report;
    if (name == "readButton") {
      // Mixes the value at the current time with values at fixed times. Booleans print as 1 or 0,
      // so the closing "exists 10" means that "sampleDouble" exists and "missing" does not.
      report << number_->getValue() << ' ' << number_->getValueAtTime(0) << ' ' << number_->getValueAtTime(5) << ' '
             << number_->getValueAtTime(10) << " keys " << number_->getNumKeys() << " animating "
             << number_->getIsAnimating() << " int " << count_->getValueAtTime(args.time) << " choice "
             << choice_->getValue() << " str " << strChoice_->getValue() << " bool " << flag_->getValue()
             << " position " << position_->getValue().x << ',' << position_->getValue().y << " text '"
             << text_->getValue() << "' exists " << paramExists("sampleDouble") << paramExists("missing");
    } else if (name == "deleteKeysButton") {
      // The value at the current time survives as a constant, so the report can read it at time 5
      // with no keys left.
      number_->deleteAllKeys();
      report << "keys " << number_->getNumKeys() << " value " << number_->getValueAtTime(5);
    } else if (name == "rebuildButton") {
      rebuild(report);
    } else if (name == "hideButton") {
      // Both states are flipped, so a second press restores them. The hint is built after the
      // flip: the first press, from secret 0, gives "hidden 1".
      number_->setIsSecret(!number_->getIsSecret());
      count_->setEnabled(!count_->getIsEnable());
      number_->setHint("hidden " + std::to_string(number_->getIsSecret()));
      report << "secret " << number_->getIsSecret() << " enabled " << count_->getIsEnable() << " hint "
             << number_->getHint();
    } else if (name == "setButton") {
      // The five values set between begin and end make a single entry in the host's edit history.
      // The default is changed after the block and leaves the value alone: 1.5 stays while the
      // default becomes 1.25.
      beginEditBlock("sampleEdit");
      number_->setValue(1.5);
      count_->setValue(7);
      flag_->setValue(false);
      position_->setValue(0.5, 0.75);
      text_->setValue("typed");
      endEditBlock();
      number_->setDefault(1.25);
      report << "default " << number_->getDefault();
    } else if (name == "failButton") {
      // Throws, so the log message below is never sent and the host gets a failure status for the
      // action.
      fetchDoubleParam("missing");
    } else {
      // Ordinary parameters edited by the user end here and send no message.
      return;
    }
    sendMessage(OFX::Message::eMessageLog, name, report.str());
  }

 private:
  // Replaces the options of both choices on the live instance. The new options must be in place
  // before the default and value are set, as those refer to the new list: by index for choice_, by
  // enum string for strChoice_.
  void rebuild(std::ostringstream& report) {
    choice_->resetOptions();
    choice_->appendOption("Select...");
    choice_->appendOption("A");
    choice_->appendOption("B");
    // Renames the entry at index 0 in place, so the count stays 3.
    choice_->setOption(0, "Deselect");
    choice_->setDefault(1);
    choice_->setValue(2);
    strChoice_->resetOptions();
    strChoice_->appendOption("x", "Ex");
    strChoice_->appendOption("y", "Wye");
    // Changes only the label. The enum string stays "y", which is why the report says "y=Y".
    strChoice_->setOption(1, "Y");
    strChoice_->setDefault("y");
    strChoice_->setValue("x");
    report << "choice " << choice_->getNOptions() << ' ' << choice_->getOption(0) << ' ' << choice_->getOption(2)
           << " str " << strChoice_->getNOptions() << ' ' << strChoice_->getOptionEnum(1) << '='
           << strChoice_->getOption(1) << " empty " << emptyChoice_->getNOptions() << " '"
           << emptyChoice_->getValue() << "'";
  }

  // Borrowed pointers: this class fetches them in its constructor and never deletes them.
  OFX::Clip* source_;
  OFX::Clip* output_;
  OFX::DoubleParam* number_;
  OFX::IntParam* count_;
  OFX::ChoiceParam* choice_;
  OFX::StrChoiceParam* strChoice_;
  OFX::StrChoiceParam* emptyChoice_;
  OFX::BooleanParam* flag_;
  OFX::Double2DParam* position_;
  OFX::StringParam* text_;
};

// Pen down moves "samplePosition" to the pen (normalised to the project) and is handled;
// pen up is not; key up raises, so its action fails.
class SampleInteract : public OFX::OverlayInteract {
 public:
  // Dereferences effect, so it must not be null. The fetched parameter is the one SampleEffect
  // reads, so a pen move shows up in its next report.
  SampleInteract(OfxInteractHandle handle, OFX::ImageEffect* effect)
      : OFX::OverlayInteract(handle, effect), position_(effect->fetchDouble2DParam("samplePosition")) {}

  bool penDown(const OFX::PenArgs& args) override {
    const OfxPointD size = _effect->getProjectSize();
    // In a project of 1000 by 500, a pen at (250, 400) stores (0.25, 0.8). Neither side of the
    // project may be zero.
    position_->setValue(args.penPosition.x / size.x, args.penPosition.y / size.y);
    return true;
  }
  bool keyDown(const OFX::KeyArgs& args) override { return args.keyString == "x"; }
  // The status inside the exception reaches the host unchanged, as kOfxStatErrValue.
  bool keyUp(const OFX::KeyArgs&) override { throw OFX::Exception::Suite(kOfxStatErrValue); }
  void loseFocus(const OFX::FocusArgs&) override { requestRedraw(); }

 private:
  OFX::Double2DParam* position_;
};

class SampleOverlayDescriptor : public OFX::DefaultEffectOverlayDescriptor<SampleOverlayDescriptor, SampleInteract> {
};

class SampleFactory : public OFX::PluginFactoryHelper<SampleFactory> {
 public:
  SampleFactory() : OFX::PluginFactoryHelper<SampleFactory>("org.vantrell.test.sample", 1, 2) {}

  // A host named "refuse" is turned away.
  void load() override {
    // Throwing here makes the load action fail with kOfxStatErrMissingHostFeature.
    if (OFX::getImageEffectHostDescription()->hostName == "refuse") throw OFX::Exception::HostInadequate("Invalid host");
  }

  void describe(OFX::ImageEffectDescriptor& desc) override {
    // These four numbers fill the version property and are separate from the 1.2 given to the
    // constructor, which goes into the OfxPlugin entry.
    desc.setVersion(1, 2, 3, 4, "sample-label");
    desc.setLabels("Sample", "Sample Short", "Sample Long");
    desc.setPluginGrouping("Test Group");
    desc.setPluginDescription("A sample effect.");
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.addSupportedBitDepth(OFX::eBitDepthHalf);
    desc.setOverlayInteractDescriptor(new SampleOverlayDescriptor);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(true);
    desc.setTemporalClipAccess(false);
    desc.setRenderTwiceAlways(false);
    desc.setSupportsMultipleClipPARs(false);
    desc.setSupportsMultiResolution(false);
    desc.setSupportsTiles(false);
    desc.setRenderThreadSafety(OFX::eRenderInstanceSafe);
    desc.setSupportsOpenCLRender(true);
    desc.setNoSpatialAwareness(true);
  }

  // Ignores the context, so filter and general get the same clips and parameters. The order of
  // definition is visible to the host, both in the parameter list and in the page's children.
  void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) override {
    OFX::ClipDescriptor* source = desc.defineClip(kOfxImageEffectSimpleSourceClipName);
    source->addSupportedComponent(OFX::ePixelComponentRGBA);
    source->addSupportedComponent(OFX::ePixelComponentRGB);
    source->setTemporalClipAccess(false);
    source->setSupportsTiles(false);
    source->setIsMask(false);
    OFX::ClipDescriptor* output = desc.defineClip(kOfxImageEffectOutputClipName);
    output->addSupportedComponent(OFX::ePixelComponentRGBA);
    output->setSupportsTiles(false);

    OFX::PageParamDescriptor* page = desc.definePageParam("main_page");
    OFX::GroupParamDescriptor* group = desc.defineGroupParam("sampleGroup");
    group->setLabels("Sample Group", "Group", "The Sample Group");
    group->setHint("Group hint");
    group->setOpen(false);
    // Defining the group again gives the same descriptor.
    desc.defineGroupParam("sampleGroup")->setIsSecret(desc.defineGroupParam("sampleGroup") != group);

    define_double_param(desc, "sampleDouble", "Amount", "Apply the amount", page, group, 0.5, -1.0, 2.0, 0.01, true);
    // The last argument is evaluate-on-change, not animation: this parameter passes false and
    // still animates.
    define_int_param(desc, "sampleInt", "Count", "How many", page, group, 3, 0, 10, false);
    OFX::ChoiceParamDescriptor* choice =
        define_index_choice_param(desc, "sampleChoice", "Mode", "Perforation Mode", page, group);
    // An option given with a hint also adds a "label: hint" line to the parameter's own hint;
    // "OFF" has none and adds no line.
    choice->appendOption("Negative", "Negative");
    choice->appendOption("Positive", "Positive");
    choice->appendOption("OFF");
    OFX::StrChoiceParamDescriptor* precision =
        define_choice_param(desc, "sampleStrChoice", "Quality", "Choose precision", page, group);
    // The first string is the stored enum value and the second the label shown, so the default
    // below is "half", not "Normal - fast".
    precision->appendOption("half", "Normal - fast");
    precision->appendOption("normal", "High - slow");
    precision->setDefault("half");
    // With a null group the parameter has no parent but is still added to the page.
    define_choice_param(desc, "sampleEmptyChoice", "Profile", "Choose a profile", page, nullptr);

    // Defined without a helper, so labels, parent and page membership have to be set by hand.
    OFX::BooleanParamDescriptor* flag = desc.defineBooleanParam("sampleBool");
    flag->setDefault(true);
    flag->setLabels("Enabled", "Enabled", "Enabled");
    flag->setEvaluateOnChange(true);
    flag->setAnimates(false);
    flag->setParent(*group);
    page->addChild(*flag);

    OFX::Double2DParamDescriptor* position = desc.defineDouble2DParam("samplePosition");
    position->setLabel("Center");
    position->setHint("Position of the centre");
    position->setDefault(0.25, -0.5);
    position->setDoubleType(OFX::eDoubleTypeXYAbsolute);
    position->setDefaultCoordinateSystem(OFX::eCoordinatesNormalised);
    if (position->getHostHasNativeOverlayHandle()) position->setUseHostNativeOverlayHandle(true);
    page->addChild(*position);

    OFX::StringParamDescriptor* text = desc.defineStringParam("sampleText");
    text->setDefault("");
    text->setAnimates(false);
    text->setIsPersistent(true);
    text->setIsSecret(true);
    page->addChild(*text);

    // The name is both the label and the key that SampleEffect::changedParam compares, so a new
    // button needs a branch there too.
    for (const char* name : {"readButton", "deleteKeysButton", "rebuildButton", "hideButton", "setButton",
                             "failButton"}) {
      OFX::PushButtonParamDescriptor* button = desc.definePushButtonParam(name);
      button->setLabels(name, name, name);
      button->setParent(*group);
      page->addChild(*button);
    }
  }

  OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
    return new SampleEffect(handle);
  }
};

}  // namespace
}  // namespace sample

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
  // A function-local static is built once and lives until the program ends, so the pointer handed
  // out stays valid.
  static sample::SampleFactory factory;
  ids.push_back(&factory);
}
