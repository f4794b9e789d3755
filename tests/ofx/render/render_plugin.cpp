/*
 * Supplies the plug-in under test and the fixture that drives it through the test host. The
 * factory and the Input tool's context cannot reach the fixture, so they read function-local
 * statics, which create() and the tests set beforehand. SetUp installs the context maker and
 * TearDown puts the earlier one back once the instance is gone. Outputs start filled with NaN,
 * which lets the comparison helpers tell a written value from one that render left alone.
 */
#include "tests/ofx/render/render_plugin.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "ofx/contexts/effect_context.h"
#include "ofx/support/ofx_support.h"
#include "ofx/position_interact.h"
#include "ofx/tool_table.h"
#include "tests/ofx/filter_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using VantrellNimbraOpenCL_x86_64::v7::VignetteCenterInteractParam;

std::string& next_precision() {
  static std::string precision = "normal";
  return precision;
}

bool& next_vignette() {
  static bool vignette = true;
  return vignette;
}

class FrameContext : public EffectContext {
 public:
  using EffectContext::EffectContext;
  // Enabled follows the test, while the five effects are forced on, so that a test can see which
  // of them the processor turns off. The counter shows whether a render got as far as the frame
  // update.
  State update_state(State state, const OFX::RenderArguments&) override {
    ++RenderTest::frame().updates;
    state.enabled = RenderTest::frame().enabled;
    state.grain_options.enabled = true;
    state.halation_options.enabled = true;
    state.bloom_options.enabled = true;
    state.gate_weave.enabled = true;
    state.film_breath.enabled = true;
    return state;
  }
};

}  // namespace

class RenderFactory : public OFX::PluginFactoryHelper<RenderFactory> {
 public:
  RenderFactory() : OFX::PluginFactoryHelper<RenderFactory>("org.vantrell.test.render", 7, 4) {}

  void describe(OFX::ImageEffectDescriptor& desc) override {
    describe_filter(desc, "Render");
  }

  void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) override {
    OFX::PageParamDescriptor* page = describe_filter_clips(desc);
    OFX::StrChoiceParamDescriptor* choice = desc.defineStrChoiceParam("precisionComputation");
    choice->appendOption("half", "Normal - fast");
    choice->appendOption("normal", "High - slow");
    // The default must name one of the two options above; create() has stored it before the filter
    // starts.
    choice->setDefault(next_precision());
    page->addChild(*choice);
    if (next_vignette()) {
      page->addChild(*desc.defineDouble2DParam(VignetteCenterInteractParam::kPosition));
      page->addChild(*desc.defineBooleanParam(VignetteCenterInteractParam::kInteraction));
    }
    // Set in both cases, so with the vignette off the overlay is described without its two
    // parameters.
    desc.setOverlayInteractDescriptor(new PositionOverlayDescriptor<VignetteCenterInteractParam>);
  }

  OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
    return new VantrellNimbraOpenCL_x86_64::v7::Plugin(handle, nullptr);
  }
};

namespace {
// Holds what SetUp replaced until TearDown restores it.
ContextMaker previous_maker;
}  // namespace

ProcessorSeams steady_film_seams() {
  struct First {
    std::mutex mutex;
    std::optional<State> state;
  };
  // Shared, because copies of the lambda must all see the same first State.
  auto first = std::make_shared<First>();
  ProcessorSeams seams;
  seams.run_chain = [first](QueueHandle queue, const State& state, const Texture& source, const Texture& destination) {
    State steady;
    {
      // The lock covers choosing and copying the State but not the chain, so renders running
      // together agree on one State without waiting for each other's chain.
      std::lock_guard lock(first->mutex);
      if (!first->state) {
        // Later States are ignored completely, enabled flag included; a test that needs another
        // State must install new seams.
        first->state = state;
        first->state->grain_options.enabled = false;
      }
      steady = *first->state;
    }
    default_processor_seams().run_chain(queue, steady, source, destination);
  };
  return seams;
}

std::shared_ptr<ofxhost::HostImage> spot_image(int width, int height) {
  auto image = std::make_shared<ofxhost::HostImage>(
      ofxhost::HostImage::blank(kOfxBitDepthFloat, kOfxImageComponentRGBA, OfxRectI{0, 0, width, height}));
  auto* values = reinterpret_cast<float*>(image->pixels.data());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A 3 x 3 block: at 64 x 48 its centre is (16, 12), so it covers x 15 to 17 and y 11 to 13.
      const bool spot = std::abs(x - width / 4) <= 1 && std::abs(y - height / 4) <= 1;
      float* pixel = values + 4 * (y * width + x);
      // The ramp is shifted by one step per channel, so swapped channels show. At width 64 it runs
      // from 0.05 to 0.05 + 0.2 * 65 / 64, about 0.253.
      for (int c = 0; c < 3; ++c) pixel[c] = spot ? 8.0f : 0.05f + 0.2f * float(x + c) / float(width);
      pixel[3] = 1.0f;
    }
  }
  return image;
}

const char* mode_name(ofxhost::ImageMode mode) {
  return mode == ofxhost::ImageMode::OpenClQueue ? "on the host queue" : "in host memory";
}

FrameValues& RenderTest::frame() {
  static FrameValues values;
  return values;
}

void RenderTest::SetUp() {
  frame().enabled = false;
  frame().updates = 0;
  // Seams and the memory warning outlive a test; a warning given earlier could hold back one that
  // this test expects.
  set_processor_seams({});
  reset_memory_warning();
  previous_maker = set_context_maker(Tool::Input, [](const ContextArgs& args) {
    return std::make_shared<FrameContext>(args.tool_mask, args.default_on_mask, args.container, args.effect);
  });
  source = std::make_shared<ofxhost::HostImage>(
      ofxhost::HostImage::blank(kOfxBitDepthFloat, kOfxImageComponentRGBA, OfxRectI{0, 0, 8, 6}));
  auto* values = reinterpret_cast<float*>(source->pixels.data());
  // All 192 values differ, from 0.25 to 2.16, so a shifted pixel or channel cannot go unnoticed.
  for (size_t i = 0; i < source->pixels.size() / sizeof(float); ++i) values[i] = 0.25f + 0.01f * float(i);
}

void RenderTest::TearDown() {
  release();
  set_context_maker(Tool::Input, previous_maker);
  set_processor_seams({});
}

// The first create() of a test gets here with both pointers still empty.
void RenderTest::release() { stop_filter(plugin, instance); }

void RenderTest::create(const std::string& precision, bool vignette) {
  release();
  // Both statics must be set before start_filter, as the description reads them.
  next_precision() = precision;
  next_vignette() = vignette;
  start_filter(host, plugin, instance, "render_test");
  // A fatal failure leaves create() only; the calling test goes on.
  ASSERT_TRUE(instance);
  instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(source);
}

ofxhost::RenderRequest RenderTest::request(ofxhost::ImageMode mode) {
  ofxhost::RenderRequest made;
  made.mode = mode;
  made.nan_output = true;
  return made;
}

OfxStatus RenderTest::render(ofxhost::ImageMode mode, std::optional<OfxRectI> window) {
  ofxhost::RenderRequest made = request(mode);
  made.window = window;
  return instance->render(made);
}

namespace {
std::vector<float> floats(const ofxhost::HostImage& image) {
  std::vector<float> values(image.pixels.size() / sizeof(float));
  std::memcpy(values.data(), image.pixels.data(), values.size() * sizeof(float));
  return values;
}
}  // namespace

std::vector<float> RenderTest::output_values() { return floats(*instance->output()); }
std::vector<float> RenderTest::render_steady_whole(ofxhost::ImageMode mode) {
  // New seams forget any earlier first State, and the source must be replaced before create()
  // hands it to the clip.
  set_processor_seams(steady_film_seams());
  frame().enabled = true;
  source = spot_image(64, 48);
  create();
  EXPECT_EQ(render(mode), kOfxStatOK);
  return output_values();
}

std::size_t RenderTest::window_mismatches(const std::vector<float>& expected, const OfxRectI& window) {
  const ofxhost::HostImage& output = *instance->output();
  const std::vector<float> values = output_values();
  std::size_t mismatches = 0;
  for (int y = 0; y < output.height(); ++y) {
    for (int x = 0; x < output.width(); ++x) {
      // The far edges are exclusive, and only output pixels are visited: the window -10,-10 to 5,4
      // counts as 5 x 4 pixels.
      const bool inside = x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2;
      for (int c = 0; c < 4; ++c) {
        const std::size_t i = 4 * (static_cast<std::size_t>(y) * output.width() + x) + c;
        // NaN differs from everything, so a pixel inside the window that was never written counts
        // too.
        mismatches += inside ? values[i] != expected[i] : !std::isnan(values[i]);
      }
    }
  }
  return mismatches;
}

std::vector<float> RenderTest::source_values() { return floats(*source); }

bool RenderTest::output_untouched() {
  for (float value : output_values()) {
    if (!std::isnan(value)) return false;
  }
  return true;
}

void RenderTest::set_output_format(const std::string& depth, const std::string& components) {
  // Acts on the current instance, so it has to follow create().
  ofxhost::PropertySet& properties = instance->clip(kOfxImageEffectOutputClipName)->properties();
  properties.set_value(kOfxImageEffectPropPixelDepth, ofxhost::Texts{depth});
  properties.set_value(kOfxImageEffectPropComponents, ofxhost::Texts{components});
}

}  // namespace vantrell::ofx::testing

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
  // Static, because the array receives only its address.
  static vantrell::ofx::testing::RenderFactory factory;
  ids.push_back(&factory);
}
