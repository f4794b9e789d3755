// Frames on several threads: two instances failing for texture memory at the same moment
// take the warning slot once; a change made while a frame processes shows from the next; the
// render windows of one frame rendered at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "gpu/memory_exception.h"
#include "tests/ofx/render/render_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using ofxhost::ImageMode;

class RenderConcurrencyTest : public RenderTest {};

TEST_F(RenderConcurrencyTest, FramesFailingTogetherSendOneWarning) {
  std::mutex mutex;
  std::condition_variable arrived;
  int waiting = 0;
  ProcessorSeams seams;
  // Both chains fail only once both frames have reached them.
  seams.run_chain = [&](QueueHandle, const State&, const Texture&, const Texture&) {
    std::unique_lock lock(mutex);
    ++waiting;
    arrived.notify_all();
    arrived.wait_for(lock, std::chrono::seconds(10), [&] { return waiting == 2; });
    lock.unlock();
    throw texture::memory_exception("no texture memory");
  };
  seams.clock = [] { return std::int64_t{5000}; };
  set_processor_seams(seams);
  frame().enabled = true;
  create();
  auto second = plugin->create_instance(kOfxImageEffectContextFilter);
  ASSERT_TRUE(second);
  (*second)->clip(kOfxImageEffectSimpleSourceClipName)->set_image(source);

  OfxStatus first_status = kOfxStatFailed;
  OfxStatus second_status = kOfxStatFailed;
  std::thread other([&] { second_status = (*second)->render(request(ofxhost::ImageMode::HostMemory)); });
  first_status = render();
  other.join();
  EXPECT_EQ(first_status, kOfxStatOK);
  EXPECT_EQ(second_status, kOfxStatOK);
  int warnings = 0;
  int errors = 0;
  for (const ofxhost::Message& message : host.messages()) {
    warnings += message.type == kOfxMessageWarning;
    errors += message.type == kOfxMessageError && message.text == std::bad_alloc().what();
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(errors, 2);
  EXPECT_EQ((*second)->destroy(), kOfxStatOK);
}

TEST_F(RenderConcurrencyTest, ChangeDuringABlockedFrameShowsFromTheNextFrame) {
  std::mutex mutex;
  std::condition_variable moved;
  bool blocked = false;
  bool released = false;
  std::vector<bool> half;
  ProcessorSeams seams;
  // The first frame waits in its chain until the change has been made.
  seams.run_chain = [&](QueueHandle, const State& state, const Texture&, const Texture&) {
    std::unique_lock lock(mutex);
    half.push_back(state.input.precision_half);
    if (half.size() > 1) return;
    blocked = true;
    moved.notify_all();
    moved.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
  };
  set_processor_seams(seams);
  frame().enabled = true;
  create("normal");

  std::thread first([&] { EXPECT_EQ(render(), kOfxStatOK); });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(moved.wait_for(lock, std::chrono::seconds(10), [&] { return blocked; }));
  }
  // The frame holds no lock while it processes its copy.
  EXPECT_EQ(instance->set_param("precisionComputation", ofxhost::ParamValue{{}, "half"}), kOfxStatOK);
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  moved.notify_all();
  first.join();
  ASSERT_EQ(render(), kOfxStatOK);
  EXPECT_EQ(half, (std::vector<bool>{false, true}));
  EXPECT_TRUE(host.messages().empty());
}

// A host with frame threading renders parts of one frame at once, over the same images: the
// halves, split either way, give what one whole-frame render gives.
TEST_F(RenderConcurrencyTest, HalfWindowsOnTwoThreadsEqualOneWholeRender) {
  const OfxRectI whole_window{0, 0, 64, 48};
  const std::vector<std::vector<OfxRectI>> splits{{{0, 0, 64, 24}, {0, 24, 64, 48}},
                                                  {{0, 0, 32, 48}, {32, 0, 64, 48}}};
  for (const ImageMode mode : {ImageMode::OpenClQueue, ImageMode::HostMemory}) {
    SCOPED_TRACE(mode_name(mode));
    const std::vector<float> whole = render_steady_whole(mode);
    for (const std::vector<OfxRectI>& halves : splits) {
      ofxhost::RenderRequest split = request(mode);
      split.windows = halves;
      ASSERT_EQ(instance->render(split), kOfxStatOK);
      EXPECT_EQ(window_mismatches(whole, whole_window), 0u) << "split at " << halves[0].x2 << "," << halves[0].y2;
    }
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(host.faults().empty());
  }
}

// Each of two windows rendered at once holds its own render, however the threads interleave: a
// chain that fills its frame with the number of its call shows which render wrote where.
TEST_F(RenderConcurrencyTest, EachWindowHoldsItsOwnRender) {
  std::mutex mutex;
  std::condition_variable arrived;
  int calls = 0;
  ProcessorSeams seams;
  seams.run_chain = [&](QueueHandle, const State&, const Texture&, const Texture& destination) {
    std::unique_lock lock(mutex);
    const int call = ++calls;
    arrived.notify_all();
    arrived.wait_for(lock, std::chrono::seconds(10), [&] { return calls % 2 == 0; });
    lock.unlock();
    const std::vector<float> filled(destination->get_width() * destination->get_height() * 4, float(call));
    destination->write(filled.data(), 0);
  };
  set_processor_seams(seams);
  frame().enabled = true;
  for (const ImageMode mode : {ImageMode::OpenClQueue, ImageMode::HostMemory}) {
    SCOPED_TRACE(mode_name(mode));
    create();
    ofxhost::RenderRequest split = request(mode);
    split.windows = {{0, 0, 8, 3}, {0, 3, 8, 6}};
    ASSERT_EQ(instance->render(split), kOfxStatOK);
    const std::vector<float> values = output_values();
    const std::size_t half = values.size() / 2;
    const float low = values.front();
    const float high = values.back();
    EXPECT_EQ(std::count(values.begin(), values.begin() + half, low), half);
    EXPECT_EQ(std::count(values.begin() + half, values.end(), high), half);
    EXPECT_NE(low, high);
  }
  EXPECT_TRUE(host.messages().empty());
}

}  // namespace
}  // namespace vantrell::ofx::testing
