// The render action and its processor through the test host: image modes and precisions,
// the memory-warning rule, failures at setup and in the chain, windows, output formats,
// device round robin and thumbnails.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "gpu/backend.h"
#include "gpu/memory_exception.h"
#include "tests/ofx/render/render_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using ofxhost::ImageMode;
using ofxhost::Message;

using Chain = decltype(ProcessorSeams::run_chain);
using Upload = decltype(ProcessorSeams::upload);

// The device provider is held by plain pointer and must outlive the renders that use it.
ProcessorSeams with_chain(Chain chain, DeviceProvider* devices = nullptr) {
  ProcessorSeams seams;
  seams.run_chain = std::move(chain);
  seams.devices = devices;
  return seams;
}

Message error(const std::string& text) { return {kOfxMessageError, text, text, false}; }
Message warning(const std::string& text) { return {kOfxMessageWarning, text, text, false}; }

void expect_near(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance) {
  // Fatal, because the loop indexes both vectors by the size of the first.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    if (tolerance == 0.0f) {
      EXPECT_EQ(actual[i], expected[i]) << "value " << i;
    } else {
      EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
    }
  }
}

TEST_F(RenderTest, DisabledStatePassesTheSourceInEveryModeAndPrecision) {
  struct Row {
    ImageMode mode;
    std::string precision;
    float tolerance;
  };
  // Host-queue rows first: the device cache must not exist after them.
  const std::vector<Row> rows{{ImageMode::OpenClQueue, "normal", 0.0f},
                              {ImageMode::OpenClQueue, "half", 1e-3f},
                              {ImageMode::HostMemory, "normal", 0.0f},
                              {ImageMode::HostMemory, "half", 1e-3f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.precision + (row.mode == ImageMode::OpenClQueue ? " on the host queue" : " in host memory"));
    create(row.precision);
    ASSERT_EQ(render(row.mode), kOfxStatOK);
    expect_near(output_values(), source_values(), row.tolerance);
    EXPECT_TRUE(host.messages().empty());
    // Checked in both directions: a host-queue render makes no device cache of its own, and a
    // host-memory render does.
    EXPECT_EQ(made_device_cache() != nullptr, row.mode == ImageMode::HostMemory);
  }
}

TEST_F(RenderTest, ImagesAreDoneWithWhenRenderReturns) {
  for (const auto& [mode, enabled] : std::vector<std::pair<ImageMode, bool>>{
           {ImageMode::HostMemory, false}, {ImageMode::HostMemory, true}, {ImageMode::OpenClQueue, true}}) {
    SCOPED_TRACE(std::string(enabled ? "the Film chain" : "passed through") +
                 (mode == ImageMode::HostMemory ? " in host memory" : " on the host queue"));
    frame().enabled = enabled;
    create();
    const std::vector<float> expected = source_values();
    // The clip holds the only copy of the source, and frees it straight after the frame.
    auto only = std::make_shared<ofxhost::HostImage>(*source);
    instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(only);
    // Leaves the clip as the sole owner, so that the set_image(nullptr) after the render really
    // frees the pixels. Work still pending at that point would read memory that is gone.
    only.reset();
    ASSERT_EQ(render(mode), kOfxStatOK);
    instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(nullptr);
    EXPECT_TRUE(host.messages().empty());
    const std::vector<float> output = output_values();
    // The Film chain's result varies from render to render, so exact values are checked only for
    // the pass-through. The finite check below covers both cases and also shows that every NaN was
    // overwritten.
    if (!enabled) {
      expect_near(output, expected, 0.0f);
    }
    for (float value : output) EXPECT_TRUE(std::isfinite(value));
  }
}

// Chain and upload failures on demand, on a clock the test sets.
struct Failures {
  std::int64_t now = 1000;
  bool chain_memory = false;
  bool upload_memory = false;
  // The lambdas keep a pointer to this object, so it must stay in place while the seams are
  // installed. In return, a test can change the clock and the failure flags between renders
  // without installing anything again.
  ProcessorSeams seams() {
    // When it does not throw, this chain draws nothing into the destination.
    ProcessorSeams seams = with_chain([this](QueueHandle, const State&, const Texture&, const Texture&) {
      if (chain_memory) throw texture::memory_exception("no texture memory");
    });
    seams.upload = [this](QueueHandle queue, const image_rect& image, bool on_device, bool half) {
      if (upload_memory) throw texture::memory_exception("no upload memory");
      return default_processor_seams().upload(queue, image, on_device, half);
    };
    seams.clock = [this] { return now; };
    return seams;
  }
};

// Two kinds of message are followed here. A failing chain reports an allocation error at every
// render, even while the warning is held back. A failing upload within the quiet time reports
// nothing at all, and its allocation error comes back together with the warning. Render answers OK
// and leaves the output untouched throughout.
TEST_F(RenderTest, MemoryWarningsAtMostOncePerSixSeconds) {
  Failures failures{.chain_memory = true};
  set_processor_seams(failures.seams());
  frame().enabled = true;
  create();
  // The text of bad_alloc depends on the standard library, so it is asked for instead of spelled
  // out.
  const std::string allocation = std::bad_alloc().what();
  for (int i = 0; i < 3; ++i) {
    // The clock reads 1000, 1000 and 1001, so only the first of the three renders may warn.
    failures.now = 1000 + (i == 2 ? 1 : 0);
    ASSERT_EQ(render(), kOfxStatOK);
    EXPECT_TRUE(output_untouched());
  }
  EXPECT_EQ(host.messages(), (std::vector<Message>{warning("no texture memory"), error(allocation),
                                                   error(allocation), error(allocation)}));

  failures.chain_memory = false;
  failures.upload_memory = true;
  // Five seconds after the warning at 1000, still inside the quiet time. The warning is held back
  // although the failure now comes from another step.
  failures.now = 1005;
  host.clear_reports();
  ASSERT_EQ(render(), kOfxStatOK);
  EXPECT_TRUE(host.messages().empty());
  EXPECT_TRUE(output_untouched());

  // Eleven seconds after the last warning shown and six after the failure that was held back, so a
  // warning is due again.
  failures.now = 1011;
  ASSERT_EQ(render(), kOfxStatOK);
  EXPECT_EQ(host.messages(), (std::vector<Message>{warning("no upload memory"), error(allocation)}));
  EXPECT_TRUE(output_untouched());
}

// Unlike a memory failure, which leaves the output untouched, an ordinary exception from the chain
// still gives the user a picture: the unchanged source. The host gets OK in both cases and learns
// of the failure from the message alone.
TEST_F(RenderTest, ChainErrorIsOneMessageAndTheSourcePassesThrough) {
  set_processor_seams(with_chain([](QueueHandle, const State&, const Texture&, const Texture&) {
    throw std::runtime_error("profile could not be loaded");
  }));
  frame().enabled = true;
  create();
  for (ImageMode mode : {ImageMode::HostMemory, ImageMode::OpenClQueue}) {
    // Both modes share one instance, so the first mode's message must not be counted for the
    // second.
    host.clear_reports();
    ASSERT_EQ(render(mode), kOfxStatOK);
    EXPECT_EQ(host.messages(), std::vector<Message>{error("profile could not be loaded")});
    expect_near(output_values(), source_values(), 0.0f);
  }
}

// The fixture's source values in an image whose rows carry padding.
std::shared_ptr<ofxhost::HostImage> padded(const ofxhost::HostImage& packed, int padding) {
  auto image = std::make_shared<ofxhost::HostImage>(
      ofxhost::HostImage::blank(packed.depth, packed.components, packed.bounds, padding));
  const size_t row = static_cast<size_t>(packed.width() * packed.bytes_per_pixel());
  // Negative padding makes the rows shorter than their pixels, so copies overlap and the last row
  // is left out to stay inside the buffer. In the 8-pixel source a row has 128 bytes; with -16
  // each copy runs 16 bytes into the next row, which the next copy then overwrites.
  const size_t rows = static_cast<size_t>(packed.height()) - (padding < 0 ? 1 : 0);
  for (size_t y = 0; y < rows; ++y) {
    // The length is also cut at the end of the buffer, in case a copied row would run past it.
    std::memcpy(image->pixels.data() + y * image->row_bytes(), packed.pixels.data() + y * row,
                std::min(row, image->pixels.size() - y * image->row_bytes()));
  }
  return image;
}

// Each row breaks one condition and expects exactly one error, an untouched output and an OK
// status. Rows wider than the pixels are an error only for device images; the padding test below
// shows that host memory accepts them.
TEST_F(RenderTest, SetupAndLayoutFailuresAreOneMessageAndNoGpuWork) {
  struct Row {
    std::string name;
    ImageMode mode;
    int source_padding;
    std::optional<OfxRectI> output_bounds;
    std::function<void(ofxhost::Instance&)> arrange;
    std::string text;
  };
  const auto nothing = [](ofxhost::Instance&) {};
  const std::vector<Row> rows{
      {"missing source", ImageMode::HostMemory, 0, std::nullopt,
       [](ofxhost::Instance& test) { test.clip(kOfxImageEffectSimpleSourceClipName)->set_image(nullptr); },
       "Source or output image is missing"},
      {"enabled without queue", ImageMode::OpenClEnabledWithoutQueue, 0, std::nullopt, nothing,
       "OpenCL render enabled without a command queue"},
      {"source depth differs", ImageMode::HostMemory, 0, std::nullopt,
       [](ofxhost::Instance& test) {
         // Changes only the clip's property. The image it holds is still float, so the two
         // disagree.
         test.clip(kOfxImageEffectSimpleSourceClipName)
             ->properties()
             .set_value(kOfxImageEffectPropPixelDepth, ofxhost::Texts{kOfxBitDepthHalf});
       },
       "kOfxStatErrValue"},
      {"output size differs", ImageMode::HostMemory, 0, OfxRectI{0, 0, 7, 6}, nothing,
       "Source and output images differ in size"},
      {"host rows too short", ImageMode::HostMemory, -16, std::nullopt, nothing,
       "Image row bytes do not match its width"},
      {"padded device rows", ImageMode::OpenClQueue, 16, std::nullopt, nothing,
       "Image row bytes do not match its width"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new instance for each row, since arrange may have spoiled the clip of the one before.
    create();
    host.clear_reports();
    if (row.source_padding != 0) {
      instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(padded(*source, row.source_padding));
    }
    // Runs after the padded image is set, so a row's own change to the clip comes last.
    row.arrange(*instance);
    ofxhost::RenderRequest made = request(row.mode);
    made.output_bounds = row.output_bounds;
    ASSERT_EQ(instance->render(made), kOfxStatOK);
    EXPECT_EQ(host.messages(), std::vector<Message>{error(row.text)});
    EXPECT_TRUE(output_untouched());
    // A host-memory render that gets past the checks makes the device cache, so its absence shows
    // that the failure came first.
    EXPECT_EQ(made_device_cache(), nullptr);
  }
}

TEST_F(RenderTest, PaddedHostRowsAreReadAndWrittenRowByRow) {
  create();
  instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(padded(*source, 32));
  ofxhost::RenderRequest made = request(ImageMode::HostMemory);
  // Differs from the source's 32 on purpose: rows are 160 bytes apart in the source and 176 in the
  // output, so using one stride for both would misplace every row after the first.
  made.output_row_padding = 48;
  ASSERT_EQ(instance->render(made), kOfxStatOK);
  EXPECT_TRUE(host.messages().empty());
  const ofxhost::HostImage& output = *instance->output();
  const size_t row = static_cast<size_t>(source->width() * source->bytes_per_pixel());
  for (int y = 0; y < source->height(); ++y) {
    SCOPED_TRACE(y);
    const unsigned char* written = output.pixels.data() + y * output.row_bytes();
    // A byte comparison is fair here because the State is disabled and the precision is normal.
    EXPECT_EQ(std::memcmp(written, source->pixels.data() + y * row, row), 0);
    // The padding stays as the host filled it.
    float pad;
    std::memcpy(&pad, written + row, sizeof(float));
    EXPECT_TRUE(std::isnan(pad));
  }
}

TEST_F(RenderTest, ProbeWindowsAreSkippedAndNearSizesRender) {
  struct Row {
    int width;
    int height;
    bool rendered;
  };
  source = std::make_shared<ofxhost::HostImage>(
      ofxhost::HostImage::blank(kOfxBitDepthFloat, kOfxImageComponentRGBA, OfxRectI{0, 0, 8, 6}));
  create();
  // The skip goes by the exact width and height of the window: swapping 200 x 180 or adding one
  // line makes it render. The windows are far larger than the 8 x 6 output, so the ones that
  // render cover it whole.
  for (const Row& row : std::vector<Row>{{200, 180, false}, {550, 500, false}, {180, 200, true}, {200, 181, true}}) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    frame().updates = 0;
    ASSERT_EQ(render(ImageMode::HostMemory, OfxRectI{0, 0, row.width, row.height}), kOfxStatOK);
    // A skipped window must stop before the frame update, not merely leave the output alone.
    EXPECT_EQ(frame().updates > 0, row.rendered);
    EXPECT_EQ(output_untouched(), !row.rendered);
    EXPECT_TRUE(host.messages().empty());
  }
}

// The chain runs on the whole source, and only the render window of the output is written:
// with the pixels a whole-frame render gives there, every other pixel as the host left it.
TEST_F(RenderTest, OnlyTheRenderWindowIsWritten) {
  // In turn: a window inside the frame, one over the full width down to the last row, one that
  // starts outside the frame, the single last pixel, and one wholly beyond the right edge, for
  // which the whole output must stay NaN.
  const std::vector<OfxRectI> windows{
      {20, 20, 45, 31}, {0, 30, 64, 48}, {-10, -10, 5, 4}, {63, 47, 64, 48}, {64, 0, 80, 48}};
  for (const ImageMode mode : {ImageMode::OpenClQueue, ImageMode::HostMemory}) {
    SCOPED_TRACE(mode_name(mode));
    // Leaves its instance and steady seams in place, so the window renders below repeat the same
    // State and can be compared exactly.
    const std::vector<float> whole = render_steady_whole(mode);
    for (const OfxRectI& window : windows) {
      SCOPED_TRACE(::testing::Message() << window.x1 << "," << window.y1 << " - " << window.x2 << "," << window.y2);
      ASSERT_EQ(render(mode, window), kOfxStatOK);
      EXPECT_EQ(window_mismatches(whole, window), 0u);
    }
    // The spot's glow reaches the first window, which holds no part of the spot.
    source = spot_image(64, 48);
    std::fill_n(reinterpret_cast<float*>(source->pixels.data()), source->pixels.size() / sizeof(float), 0.05f);
    instance->clip(kOfxImageEffectSimpleSourceClipName)->set_image(source);
    ASSERT_EQ(render(mode, windows[0]), kOfxStatOK);
    // Here a difference is wanted: an output equal to the earlier one would mean that the new
    // source was not read.
    EXPECT_GT(window_mismatches(whole, windows[0]), 0u);
    EXPECT_TRUE(host.messages().empty());
  }
}

// Each row departs from float RGBA in one property, the depth or the components. The refusal has
// to come before the frame update, so the counter stays at zero.
TEST_F(RenderTest, OutputOtherThanFloatRgbaIsUnsupported) {
  struct Row {
    std::string depth;
    std::string components;
  };
  for (const Row& row : std::vector<Row>{{kOfxBitDepthShort, kOfxImageComponentRGBA},
                                         {kOfxBitDepthFloat, kOfxImageComponentRGB}}) {
    SCOPED_TRACE(row.depth + " " + row.components);
    create();
    host.clear_reports();
    set_output_format(row.depth, row.components);
    frame().updates = 0;
    ASSERT_EQ(render(), kOfxStatOK);
    EXPECT_EQ(host.messages(), std::vector<Message>{error("kOfxStatErrUnsupported")});
    EXPECT_EQ(frame().updates, 0);
  }
}

// A thrown int carries no text, so the message is empty, yet it is still sent and render answers
// OK. The upload is reached although the State is disabled, because the pass-through in host
// memory uploads too.
TEST_F(RenderTest, UnknownExceptionIsAnEmptyError) {
  ProcessorSeams seams;
  seams.upload = [](QueueHandle, const image_rect&, bool, bool) -> Texture { throw 42; };
  set_processor_seams(seams);
  create();
  ASSERT_EQ(render(), kOfxStatOK);
  EXPECT_EQ(host.messages(), std::vector<Message>{error("")});
}

// Two devices that are both the first device of the installed back end.
class TwoDevices : public DeviceProvider {
 public:
  explicit TwoDevices(DeviceProvider& real) : real_(real) {}
  std::vector<DeviceHandle> devices() override {
    std::vector<DeviceHandle> made;
    // Throws when the back end has no device, so the test needs at least one.
    const DeviceHandle first = real_.devices().at(0);
    for (std::int64_t id : {0, 1}) {
      // Copies, so that the ids can differ without touching the real device. One GPU is then
      // enough to test the turn order.
      auto device = std::make_shared<Device>(*first);
      device->id = id;
      made.push_back(device);
    }
    return made;
  }
  std::unique_ptr<QueuePool> make_pool(const Device& device, std::size_t count) override {
    auto pool = real_.make_pool(device, count);
    // Lets the chain, which sees only a queue, find out which device was chosen. This relies on
    // the two pools having no queue in common, as a shared one would keep only the later id.
    for (QueueHandle queue : pool->queues) device_of[queue] = device.id;
    return pool;
  }
  std::map<QueueHandle, std::int64_t> device_of;

 private:
  DeviceProvider& real_;
};

TEST_F(RenderTest, FramesTakeDevicesInTurnAndGiveTheirQueuesBack) {
  // Must come first, since the next line asks the installed back end for its provider.
  install_opencl_backend();
  TwoDevices devices(backend().device_provider());
  std::vector<std::int64_t> used;
  set_processor_seams(with_chain(
      [&](QueueHandle queue, const State&, const Texture&, const Texture&) {
        // Throws for a queue that did not come from make_pool.
        used.push_back(devices.device_of.at(queue));
      },
      &devices));
  frame().enabled = true;
  create();
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(render(), kOfxStatOK);
    gpu_device_cache* cache = made_device_cache();
    ASSERT_NE(cache, nullptr);
    for (std::int64_t id : {0, 1}) {
      // Every queue is free: the first one of the device is handed out again.
      QueueHandle queue = cache->get_command_queue(id);
      ASSERT_NE(queue, nullptr);
      // Taking queues must not add to the cache: the count is still two after all four frames.
      EXPECT_EQ(cache->item_count(), 2u);
      // Given back at once so that the next frame finds every queue free.
      cache->return_command_queue(queue);
    }
  }
  EXPECT_EQ(used, (std::vector<std::int64_t>{0, 1, 0, 1}));
  EXPECT_TRUE(host.messages().empty());
}

TEST_F(RenderTest, ThumbnailTurnsFiveEffectsOffInTheProcessorsCopyOnly) {
  std::vector<State> states;
  set_processor_seams(with_chain([&](QueueHandle, const State& state, const Texture&, const Texture&) {
    // Stores a copy, as the reference is only good during the call.
    states.push_back(state);
  }));
  frame().enabled = true;
  create();
  for (int thumbnail : {0, 1}) {
    // Set on the live clip between renders, so both frames come from one instance and differ only
    // in this property.
    instance->clip(kOfxImageEffectSimpleSourceClipName)->properties().set_value(kOfxImageClipPropThumbnail,
                                                                                 ofxhost::Ints{thumbnail});
    ASSERT_EQ(render(), kOfxStatOK);
  }
  ASSERT_EQ(states.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // The first State comes from the frame with the property at 0, where the effects stay on as
    // the context set them; the second comes from the thumbnail.
    const bool on = i == 0;
    EXPECT_EQ(states[i].grain_options.enabled, on);
    EXPECT_EQ(states[i].halation_options.enabled, on);
    EXPECT_EQ(states[i].bloom_options.enabled, on);
    EXPECT_EQ(states[i].gate_weave.enabled, on);
    EXPECT_EQ(states[i].film_breath.enabled, on);
  }
  EXPECT_TRUE(host.messages().empty());
}

}  // namespace
}  // namespace vantrell::ofx::testing
