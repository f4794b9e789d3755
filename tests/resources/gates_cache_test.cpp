/*
 * Drives the cache that prepares gate borders and perforation strips for a render queue and an
 * output size, with a recorder that counts kernel launches and textures. A test supplies a gate
 * definition and overscan settings, asks for frames, then reads the frame counts to see what was
 * kept or dropped. Images are drawn at random, so tests fix the draw with static_gate or assert
 * limits instead of particular images. Tests that call the cache directly set definition and state
 * themselves, whereas frame() passes them along.
 */
#include "resources/gates_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/random.h"
#include "gpu/memory_exception.h"
#include "resources/gate_repository.h"
#include "tests/resources/cache_fixture.h"

namespace vantrell::testing {
namespace {

using impl::gates_cache;

class GatesCacheTest : public CacheTest {
 protected:
  // A fixed seed makes the image draws repeat from run to run. With static_gate off, successive
  // frames may change image, which the no-repeat checks depend on.
  void SetUp() override {
    CacheTest::SetUp();
    random::seed_all(7);
    state_.static_gate = false;
  }
  GateFrame frame(std::uint64_t width = 64, std::uint64_t height = 36) {
    return render_frame(cache_, gate_, state_, queue_, width, height);
  }

  gates_cache cache_;
  SmallGate images_;
  std::shared_ptr<OverscanBundleDefinition> gate_ = images_.make();
  states::Overscan state_;
};

TEST_F(GatesCacheTest, ThirtyFullHdFramesHoldOneFramePerImageOfTheShape) {
  const auto gate = get_gate_repo()->find(default_gate_id_hash());
  ASSERT_TRUE(gate);
  const std::size_t shape_images = gate->find_shape(state_.gate_shape_id).images->size();
  const std::size_t perforation_images = gate->perforations[0].images->size();
  ASSERT_GT(shape_images, 1u);

  // Raw addresses identify frames only while the cache keeps them alive, since `f` is released at
  // the end of each pass. The address of a dropped frame could be reused, and the final comparison
  // of counts would no longer hold.
  std::set<const OverscanSplit*> gate_frames;
  const OverscanSplit* previous = nullptr;
  for (int i = 0; i < 30; ++i) {
    const GateFrame f = render_frame(cache_, gate, state_, queue_, 1920, 1080);
    ASSERT_TRUE(f.gate && f.left && f.right) << "frame " << i;
    EXPECT_NE(f.gate.get(), previous) << "frame " << i << " repeats the last gate image";
    previous = f.gate.get();
    gate_frames.insert(f.gate.get());
    // The gate is fitted to the width; edges are its outer quarters, top and bottom the
    // middle half over a quarter of the height; perforations are fitted to the edge height.
    EXPECT_EQ(f.gate->desc.width, 1920u);
    // 1920 x 2254 / 4096 = 1056.56, cut to 1056. The sides are 1920 / 4 = 480 wide, the middle is
    // 960 wide, and the top is 1056 / 4 = 264 high.
    EXPECT_EQ(f.gate->desc.height, 1056u);
    EXPECT_EQ(f.gate->left->get_desc().width, 480u);
    EXPECT_EQ(f.gate->right->get_desc().width, 480u);
    EXPECT_EQ(f.gate->top->get_desc().width, 960u);
    EXPECT_EQ(f.gate->top->get_desc().height, 264u);
    EXPECT_EQ(f.left->texture->get_height(), 1056u);
  }
  EXPECT_LE(cache_.gate_frame_count(), shape_images);
  EXPECT_EQ(cache_.gate_frame_count(), gate_frames.size());
  EXPECT_LE(cache_.perforation_frame_count(), perforation_images);
  EXPECT_GT(cache_.perforation_frame_count(), 1u);

  cache_.refresh();
  EXPECT_EQ(cache_.gate_frame_count(), 0u);
  EXPECT_EQ(cache_.perforation_frame_count(), 0u);
}

struct Change {
  const char* name;
  std::function<void(states::Overscan&)> settings;
  bool drops;
};

// Differences below a tolerance count as no change: 5e-6 in scale and 5e-4 in exposure keep the
// frames, while 0.01 in either drops them. Toggling `enabled` alone keeps them too.
TEST_F(GatesCacheTest, SettingsThatMatterDropThePreparedFrames) {
  const Change changes[] = {
      {"flip", [](states::Overscan& s) { s.flip = true; }, true},
      {"static gate", [](states::Overscan& s) { s.static_gate = true; }, true},
      {"perforation mode", [](states::Overscan& s) { s.perforation_mode = 1; }, true},
      {"film orientation", [](states::Overscan& s) { s.film_orientation = 1; }, true},
      {"gate id", [](states::Overscan& s) { s.id = "film_gates_super_8mm_133"; }, true},
      {"shape", [](states::Overscan& s) { s.gate_shape_id = "film_gate_empty"; }, true},
      {"scale", [](states::Overscan& s) { s.scale.value += 0.01f; }, true},
      {"defocus", [](states::Overscan& s) { s.gate_defocus.value = 1.0f; }, true},
      {"exposure", [](states::Overscan& s) { s.exposure += 0.01f; }, true},
      {"enabled only", [](states::Overscan& s) { s.enabled = !s.enabled; }, false},
      {"scale below 1e-5", [](states::Overscan& s) { s.scale.value += 5e-6f; }, false},
      {"exposure below 0.001", [](states::Overscan& s) { s.exposure += 5e-4f; }, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // Starting from an empty cache makes the counts below exact: one gate frame, and two strips
    // for the left and right edges.
    cache_.refresh();
    const states::Overscan before = state_;
    ASSERT_TRUE(frame().right);
    ASSERT_EQ(cache_.gate_frame_count(), 1u);
    ASSERT_EQ(cache_.perforation_frame_count(), 2u);  // never the same strip twice in a row
    states::Overscan changed = state_;
    change.settings(changed);
    cache_.set_state(changed);
    EXPECT_EQ(cache_.gate_frame_count(), change.drops ? 0u : 1u);
    EXPECT_EQ(cache_.perforation_frame_count(), change.drops ? 0u : 2u);
    cache_.set_state(before);
  }
}

// Gates are told apart by id, not by address, so handing over a rebuilt definition of the same
// gate does not empty the cache.
TEST_F(GatesCacheTest, OnlyAnotherGateDropsThePreparedFrames) {
  ASSERT_TRUE(frame().gate);
  cache_.set_definition(images_.make());  // another object, the same id
  EXPECT_EQ(cache_.gate_frame_count(), 1u);
  cache_.set_definition(images_.make("another_gate"));
  EXPECT_EQ(cache_.gate_frame_count(), 0u);
  EXPECT_EQ(cache_.perforation_frame_count(), 0u);
}

// The no-repeat rule needs at least two images. With one, the step to the next index wraps back to
// it, and with static_gate the same draw is reused, so both of those cases allow repeats.
TEST_F(GatesCacheTest, IndexChoiceFollowsTheShapeAndStaticGate) {
  struct Case {
    const char* shape;
    bool static_gate;
    std::size_t distinct_max;  // gate frames served over 20 frames, at most
    bool repeats;              // consecutive frames may serve the same frame
  } cases[] = {
      {"film_gate_neat_normal", false, 3, false},
      {"film_gate_neat_normal", true, 1, true},
      {"film_gate_empty", false, 1, true},  // one image: (0 + 1) mod 1 = 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + (c.static_gate ? " static" : ""));
    state_.gate_shape_id = c.shape;
    state_.static_gate = c.static_gate;
    std::set<const OverscanSplit*> served;
    const OverscanSplit* previous = nullptr;
    for (int i = 0; i < 20; ++i) {
      const GateFrame f = frame();
      ASSERT_TRUE(f.gate);
      if (!c.repeats) {
        EXPECT_NE(f.gate.get(), previous);
      }
      previous = f.gate.get();
      served.insert(f.gate.get());
    }
    EXPECT_LE(served.size(), c.distinct_max);
    if (!c.repeats) {
      EXPECT_GT(served.size(), 1u);
    }
  }
}

// static_gate holds the image index still, so a different pointer comes from the queue or the size
// and not from another draw. The count ends at 3: 64 x 36 on both queues and 128 x 72 on the
// first. The frame made before set_state was dropped by it.
TEST_F(GatesCacheTest, EachQueueAndSizeHasItsOwnFrames) {
  ASSERT_TRUE(frame().gate);
  state_.static_gate = true;  // after the rebuild below every frame uses the first draw
  cache_.set_state(state_);
  const auto first = cache_.get_gate_frame(queue_, make_texture_desc_2d(64, 36), false);
  EXPECT_EQ(cache_.get_gate_frame(queue_, make_texture_desc_2d(64, 36), false), first);
  EXPECT_NE(cache_.get_gate_frame(other_queue_, make_texture_desc_2d(64, 36), false), first);
  EXPECT_NE(cache_.get_gate_frame(queue_, make_texture_desc_2d(128, 72), false), first);
  EXPECT_EQ(cache_.gate_frame_count(), 3u);
}

// The small gate decodes to 64 x 36 and its strip to 16 x 36. A 32 x 36 request fitted by width
// comes to 32 x 18, and 4 x 72 fitted by height comes to 72 x 16 / 36 = 32 wide, so both resample.
TEST_F(GatesCacheTest, ResamplesUnlessTheFittedSizeIsTheDecodedSize) {
  struct Case {
    std::uint64_t width, height;
    bool fit_to_height;
    std::uint64_t fitted_width, fitted_height;
    bool resampled;
  } cases[] = {
      {64, 36, false, 64, 36, false},
      {128, 72, false, 128, 72, true},
      {32, 36, false, 32, 18, true},  // the height matches, the fitted size does not
      {16, 36, true, 16, 36, false},
      {4, 72, true, 32, 72, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " by height " << c.fit_to_height);
    cache_.set_definition(gate_);
    cache_.set_state(state_);
    // Without this, a frame left from an earlier case could be served with no launch at all, and
    // the count would read 0.
    cache_.refresh();
    recorder().clear();
    const TextureDesc size = make_texture_desc_2d(c.width, c.height);
    std::uint64_t width = 0, height = 0;
    if (c.fit_to_height) {
      // The gate frame is prepared ahead of the strip; clearing the recorder afterwards leaves its
      // launches out of the strip's count.
      ASSERT_TRUE(cache_.get_gate_frame(queue_, make_texture_desc_2d(64, 36), false));
      recorder().clear();
      const auto perforation = cache_.get_perforation_frame(queue_, size, true);
      ASSERT_TRUE(perforation && perforation->texture);
      width = perforation->texture->get_width();
      height = perforation->texture->get_height();
    } else {
      const auto split = cache_.get_gate_frame(queue_, size, false);
      ASSERT_TRUE(split);
      width = split->desc.width;
      height = split->desc.height;
    }
    EXPECT_EQ(width, c.fitted_width);
    EXPECT_EQ(height, c.fitted_height);
    EXPECT_EQ(launches_of("kernel_bilinear"), c.resampled ? 1u : 0u);
  }
}

// Outer quarters left and right, the middle half over the top and bottom quarters; a gate
// too narrow for a middle gets a transparent texel there, and every fitted texture of a frame
// a few pixels across keeps at least one pixel.
TEST_F(GatesCacheTest, SplitsTheFittedGateIntoFourBorderPieces) {
  using Size = std::pair<std::uint64_t, std::uint64_t>;
  // At 3 x 2 the gate is fitted to 3 x 1, since 3 x 36 / 64 = 1.69 is cut to 1. A quarter of that
  // width or height would be cut to 0, so the sides keep one pixel across and the top keeps one
  // row. The strip, 16 / 36 = 0.44 wide at that height, is held at 1 as well.
  const struct {
    std::uint64_t width, height;
    Size side, middle, strip;
  } cases[] = {
      {64, 36, {16, 36}, {32, 9}, {16, 36}},
      {3, 2, {1, 1}, {3, 1}, {1, 1}},
      {2, 1, {1, 1}, {1, 1}, {1, 1}},
      {1, 1, {1, 1}, {1, 1}, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    cache_.refresh();
    const GateFrame f = frame(c.width, c.height);
    ASSERT_TRUE(f.gate && f.left && f.right);
    const auto size_of = [](const Texture& t) { return Size(t->get_width(), t->get_height()); };
    EXPECT_EQ(size_of(f.gate->left), c.side);
    EXPECT_EQ(size_of(f.gate->right), c.side);
    EXPECT_EQ(size_of(f.gate->top), c.middle);
    EXPECT_EQ(size_of(f.gate->bottom), c.middle);
    EXPECT_EQ(size_of(f.left->texture), c.strip);
    EXPECT_EQ(f.gate->desc.pixel_format, kPixelFloatFull);
  }
}

TEST_F(GatesCacheTest, MirrorsAndDefocusesOnlyWhenAsked) {
  struct Case {
    bool flip;
    float defocus;
    std::size_t flips;
    bool blurred;
  } cases[] = {{false, 0.0f, 0, false}, {true, 0.0f, 1, false}, {false, 20.0f, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flip " << c.flip << " defocus " << c.defocus);
    state_.flip = c.flip;
    state_.gate_defocus.value = c.defocus;
    cache_.set_definition(gate_);
    cache_.set_state(state_);
    recorder().clear();
    ASSERT_TRUE(cache_.get_gate_frame(queue_, make_texture_desc_2d(64, 36), false));
    EXPECT_EQ(launches_of("kernel_flip"), c.flips);
    EXPECT_EQ(launches_of("kernel_convolve_rows") > 0, c.blurred);
  }
}

// Calls the cache directly, because frame() would supply a gate. The empty results must also come
// without a texture being made.
TEST_F(GatesCacheTest, NothingIsServedBeforeAGateIsSet) {
  EXPECT_FALSE(cache_.get_gate_frame(queue_, make_texture_desc_2d(64, 36), false));
  EXPECT_FALSE(cache_.get_perforation_frame(queue_, make_texture_desc_2d(16, 36), true));
  EXPECT_EQ(recorder().textures_made(), 0u);
}

TEST_F(GatesCacheTest, AFrameMadeForReplacedSettingsIsServedButNotKept) {
  cache_.set_definition(gate_);
  cache_.set_state(state_);
  // Another render thread turns the mirror on while this frame is being prepared.
  bool changed = false;
  // The hook runs inside get_gate_frame, on the same thread, while the frame is half made.
  // set_state must therefore be callable during preparation: a non-recursive lock held across the
  // launch would deadlock here.
  recorder().on_launch("kernel_crop", [&](const recording::Launch&) {
    // The hook stays installed and later crops can fire it again, so the flag limits the change of
    // settings to one.
    if (changed) return;
    changed = true;
    states::Overscan mirrored = state_;
    mirrored.flip = true;
    cache_.set_state(mirrored);
  });
  EXPECT_TRUE(cache_.get_gate_frame(queue_, make_texture_desc_2d(64, 36), false));
  // Keeping the frame would put an unmirrored image among those for mirrored settings, and later
  // requests would be served from it.
  EXPECT_EQ(cache_.gate_frame_count(), 0u);

  recorder().clear();
  EXPECT_TRUE(cache_.get_gate_frame(queue_, make_texture_desc_2d(64, 36), false));
  EXPECT_EQ(cache_.gate_frame_count(), 1u);
  EXPECT_EQ(launches_of("kernel_flip"), 1u);  // made for the current settings
}

TEST_F(GatesCacheTest, AnUndecodableImageGivesNothingAndIsTriedAgain) {
  SmallGate broken;
  broken.normal = {std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3}};
  cache_.set_definition(broken.make("broken_gate"));
  cache_.set_state(state_);
  // A failed decode gives an empty result on both requests, without an exception and without
  // leaving an entry in the cache.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(cache_.get_gate_frame(queue_, make_texture_desc_2d(64, 36), false));
  }
  EXPECT_EQ(cache_.gate_frame_count(), 0u);
  EXPECT_EQ(recorder().textures_made(), 0u);
}

TEST_F(GatesCacheTest, TextureMemoryFailuresReachTheCaller) {
  cache_.set_definition(gate_);
  cache_.set_state(state_);
  const TextureDesc size = make_texture_desc_2d(64, 36);
  const TextureDesc edge = make_texture_desc_2d(16, 36);

  failing_->failure = FailingBackend::Failure::Memory;
  EXPECT_THROW(cache_.get_gate_frame(queue_, size, false), texture::memory_exception);
  EXPECT_THROW(cache_.get_perforation_frame(queue_, edge, true), texture::memory_exception);

  // Other runtime errors are logged on the gate path; the perforation path passes them on.
  failing_->failure = FailingBackend::Failure::Runtime;
  EXPECT_FALSE(cache_.get_gate_frame(queue_, size, false));
  EXPECT_THROW(cache_.get_perforation_frame(queue_, edge, true), std::runtime_error);

  // Once the backend works again the same request succeeds, so the earlier failures left nothing
  // behind that blocks it or adds to the count.
  failing_->failure = FailingBackend::Failure::None;
  EXPECT_TRUE(cache_.get_gate_frame(queue_, size, false));
  EXPECT_EQ(cache_.gate_frame_count(), 1u);
}

TEST(GatesCacheAccess, OneProcessWideCache) {
  EXPECT_EQ(get_gates_cache(), get_gates_cache());
  EXPECT_NE(make_gates_cache(), get_gates_cache());
}

}  // namespace
}  // namespace vantrell::testing
