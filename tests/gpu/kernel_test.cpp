/*
 * Checks how Kernel turns its textures, callbacks and overrides into launches, read back from a
 * recording backend. process() binds the source and then the destination, picks a launch size and
 * launches; a kernel that reads neighbouring pixels of the texture it writes goes through a
 * scratch texture and a second copying launch. Small subclasses override one or more virtual
 * methods so that each rule can be tested by itself. Error cases check the message, or that
 * nothing was launched.
 */
#include "gpu/kernel.h"

#include <gtest/gtest.h>

#include <memory>

#include "gpu/command_encoder.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

using recording::ArgType;

class KernelTest : public testing::RecordingTest {
 protected:
  Texture texture(std::uint64_t w, std::uint64_t h) {
    return TextureHolder::Make(queue_, make_texture_desc_2d(w, h));
  }
};

TEST_F(KernelTest, ProcessBindsTexturesAndChoosesLaunchSize) {
  struct Case {
    bool source, destination;
    // Indices are handed out in sequence, not fixed by role: a destination without a source moves
    // up to index 0.
    std::vector<int> texture_indices;  // source first when bound
    // The destination's size wins when there is one; the source's 3x2 counts only without a
    // destination.
    LaunchSize size;
  } cases[] = {
      {true, true, {0, 1}, {8, 4, 1}},
      {true, false, {0}, {3, 2, 1}},
      {false, true, {0}, {8, 4, 1}},
  };
  for (const auto& c : cases) {
    backend_->clear();
    Texture src = c.source ? texture(3, 2) : nullptr;
    Texture dst = c.destination ? texture(8, 4) : nullptr;
    Kernel kernel(queue_, "kernel_probe", src, dst, true, "lib");
    kernel.set_setup_callback([](CommandEncoder& e) {
      e.set_float(0.5f, 7);
      // An empty size keeps the one derived from the textures, so a callback can add arguments
      // without choosing a size.
      return LaunchSize{};
    });
    kernel.process();
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), 1u);
    const auto& l = launches[0];
    EXPECT_EQ(l.kernel_name, "kernel_probe");
    EXPECT_EQ(l.library_path, "lib");
    EXPECT_TRUE(l.wait);
    EXPECT_EQ(l.size, c.size);
    // The extra argument is the float the callback sets. It comes after the textures in the list,
    // though its index is 7.
    ASSERT_EQ(l.arguments.size(), c.texture_indices.size() + 1);
    for (std::size_t i = 0; i < c.texture_indices.size(); ++i) {
      EXPECT_EQ(l.arguments[i].index, c.texture_indices[i]);
      EXPECT_EQ(l.arguments[i].type, ArgType::Texture);
    }
    if (c.source) {
      EXPECT_EQ(l.at(0).texture(), src.get());
    }
    if (c.destination) {
      EXPECT_EQ(l.at(c.source ? 1 : 0).texture(), dst.get());
    }
    EXPECT_EQ(std::get<float>(l.at(7).value), 0.5f);
  }
}

TEST_F(KernelTest, NeitherTextureNeedsEncoderSize) {
  // With no texture and no callback there is nothing to take a size from, so process() throws and
  // names the kernel.
  Kernel kernel(queue_, "kernel_lonely");
  try {
    kernel.process();
    FAIL() << "expected an exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "get_encoder_size must be defined for kernel: kernel_lonely");
  }

  // Overriding get_encoder_size supplies the missing size, and all three dimensions reach the
  // launch unchanged.
  struct Sized : Kernel {
    using Kernel::Kernel;
    LaunchSize get_encoder_size() override { return {5, 6, 7}; }
  } sized(queue_, "kernel_sized");
  sized.process();
  EXPECT_EQ(backend_->launches().back().size, (LaunchSize{5, 6, 7}));
}

TEST_F(KernelTest, PixelsPerWorkItemDivideTheLaunchAcrossRoundingUp) {
  struct Wide : Kernel {
    Wide(QueueHandle queue, Texture source, int n)
        : Kernel(queue, "kernel_wide", std::move(source)), n(n) {}
    // Divides the width only: 37 pixels at 4 per item launch 10 items, the last one covering a
    // single pixel, while the height stays 5. Rounding down would leave that pixel out.
    int pixels_per_work_item() const override { return n; }
    int n;
  };
  const struct {
    std::uint64_t width;
    int n;
    std::size_t launched;
  } cases[] = {{37, 4, 10}, {36, 4, 9}, {3, 4, 1}, {37, 1, 37}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " / " + std::to_string(c.n));
    // The kernel is a temporary, which lives until the end of this statement and so through the
    // whole of process().
    Wide(queue_, texture(c.width, 5), c.n).process();
    EXPECT_EQ(backend_->launches().back().size, (LaunchSize{c.launched, 5, 1}));
  }
}

TEST_F(KernelTest, ProcessWithTexturesStoresThemAndSharesTheRecord) {
  auto src = texture(2, 2), dst = texture(4, 4);
  Kernel kernel(queue_, "kernel_probe");
  kernel.process(src, dst);
  EXPECT_EQ(kernel.get_source(), src);
  EXPECT_EQ(kernel.get_destination(), dst);
  EXPECT_EQ(backend_->launches().back().size, (LaunchSize{4, 4, 1}));

  // A copied kernel refers to the same record. Setting a texture through the copy changes what the
  // first kernel reports, so a copy is no way to get independent settings.
  Kernel copy = kernel;
  auto viewport = std::make_shared<Viewport>();
  copy.set_aux_texture(viewport);
  copy.set_destination(src);
  EXPECT_EQ(kernel.get_aux_texture(), viewport);
  EXPECT_EQ(kernel.get_destination(), src);
}

// A probe whose declarations the case sets.
struct Declaring : Kernel {
  Declaring(QueueHandle queue, Texture source, Texture destination, std::vector<Texture> extra,
            bool neighbours, bool needs_both, bool staged = false)
      : Kernel(queue, "kernel_probe", std::move(source), std::move(destination)),
        extra_(std::move(extra)),
        neighbours_(neighbours),
        needs_both_(needs_both),
        staged_(staged) {}
  std::vector<Texture> get_extra_inputs() const override { return extra_; }
  bool reads_neighbours() const override { return neighbours_; }
  bool reads_inputs_before_writing() const override { return staged_; }
  bool requires_textures() const override { return needs_both_; }
  // By default the base class decides which inputs are read around the pixel. With the flag set,
  // only the extra inputs count, and the source is taken as read at the pixel itself.
  std::vector<Texture> get_neighbour_inputs() const override {
    return extra_neighbours_only_ ? extra_ : Kernel::get_neighbour_inputs();
  }

  std::vector<Texture> extra_;
  bool neighbours_;
  bool needs_both_;
  bool staged_;
  // Set on the finished object before writes_through_scratch() or process() is called, as the
  // constructor does not take it.
  bool extra_neighbours_only_ = false;
};

// Scratch is needed when the destination is also an input read at neighbouring pixels and the
// kernel may write before it has finished reading. Pixels already written would otherwise feed
// into later ones. Taking away any one of these conditions allows a direct write.
TEST_F(KernelTest, OnlyANeighbourReaderWritingAnInputGoesThroughScratch) {
  const Texture image = texture(8, 4), other = texture(8, 4), mask = texture(8, 4);
  struct Case {
    const char* name;
    Texture source, destination;
    std::vector<Texture> extra;
    bool neighbours;
    bool scratch;
    bool staged = false;  // reads its inputs before it writes
    bool extra_neighbours_only = false;  // reads the source at the pixel only
  } cases[] = {
      {"texel-only in place", image, image, {}, false, false},
      {"texel-only onto an extra input", other, mask, {mask}, false, false},
      {"neighbours, separate", image, other, {mask}, true, false},
      {"neighbours in place", image, image, {}, true, true},
      {"neighbours onto an extra input", other, mask, {mask}, true, true},
      {"neighbours read before writing, in place", image, image, {}, true, false, true},
      {"neighbours read before writing, onto an extra input", other, mask, {mask}, true, false,
       true},
      {"neighbours of the extra inputs only, in place", image, image, {mask}, true, false, false,
       true},
      {"neighbours of the extra inputs only, onto one", other, mask, {mask}, true, true, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend_->clear();
    Declaring kernel(queue_, c.source, c.destination, c.extra, c.neighbours, false, c.staged);
    kernel.extra_neighbours_only_ = c.extra_neighbours_only;
    // The prediction must agree with the launches that process() really makes, counted below.
    EXPECT_EQ(kernel.writes_through_scratch(), c.scratch);
    kernel.process();
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), c.scratch ? 2u : 1u);
    // Every case binds a source at index 0, so index 1 of the first launch is the texture written:
    // the destination or the scratch.
    const TextureHolder* written = launches[0].at(1).texture();
    EXPECT_EQ(written == c.destination.get(), !c.scratch);
    if (c.scratch) {
      EXPECT_EQ(launches[1].kernel_name, "kernel_vantrell_pass");
      // The second launch reads what the first one wrote and puts it into the real destination.
      EXPECT_EQ(launches[1].at(0).texture(), written);
      EXPECT_EQ(launches[1].at(1).texture(), c.destination.get());
    }
    // The detour must not show afterwards: the kernel still reports the caller's destination, not
    // the scratch texture.
    EXPECT_EQ(kernel.get_destination(), c.destination);
  }
}

TEST_F(KernelTest, AKernelNeedingBothTexturesThrowsWithoutEither) {
  const Texture image = texture(8, 4);
  // Leaves out the destination first and then the source; the message is the same for both.
  for (const auto& [source, destination] :
       {std::pair{image, Texture{}}, std::pair{Texture{}, image}}) {
    try {
      Declaring(queue_, source, destination, {}, false, true).process();
      FAIL() << "expected an exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "kernel_probe: a source and a destination are needed");
    }
  }
  EXPECT_TRUE(backend_->launches().empty());
}

TEST_F(KernelTest, NoBackendIsAnError) {
  set_backend(nullptr);
  // The callback supplies a size, so the exception cannot be the one for a missing launch size,
  // which has the same type.
  EXPECT_THROW(Kernel(queue_, "k", [](CommandEncoder&) { return LaunchSize{1}; }).process(),
               std::runtime_error);
}

}  // namespace
}  // namespace vantrell
