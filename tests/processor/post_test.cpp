/*
 * Builds Post chains from a State and checks which items the constructor puts in the list, which
 * of them are enabled after update(), and what a run launches. An include flag decides whether an
 * item exists at all, while an enabled flag decides whether a listed item runs. The post() helper
 * constructs and updates with the same state, so tests that use it see the chain as it stands
 * before a run.
 */
#include "processor/post.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/processor/chain_fixture.h"
#include "tests/processor/chain_items.h"

namespace vantrell::processor {
namespace {

using testing::enabled_items;
using testing::item_table;

class PostTest : public testing::ChainFixture {
 protected:
  // The update must come before enabled items are read or the chain is processed, since the
  // expected run lists describe the state after it.
  std::shared_ptr<Post> post(const State& state) {
    auto p = std::make_shared<Post>(queue_, state, nullptr, nullptr, nullptr, false, "");
    p->update(state);
    return p;
  }
};

// The two transform items surround the views and are built along with them, but run only when a
// view is enabled. The default state lists five items and runs just the blend; turning on clipping
// runs blend, transform, clipping, transform. The gate weave sits between the blend and the first
// transform, and enabling it without including it adds nothing.
TEST_F(PostTest, BuildsTheIncludedItemsAndRunsTheEnabledOnes) {
  struct Case {
    const char* what;
    std::function<void(State&)> set;
    std::vector<std::string> items, run;  // as built; enabled after the update
  } cases[] = {
      {"default", [](State&) {},
       {"blend:11", "transform:11", "false_colors:10", "clipping:11", "transform:11"},
       {"blend"}},
      {"false colours enabled", [](State& s) { s.output.false_colors.enabled = true; },
       {"blend:11", "transform:11", "false_colors:10", "clipping:11", "transform:11"},
       {"blend", "transform", "false_colors", "transform"}},
      {"clipping enabled", [](State& s) { s.output.clipping_colors.enabled = true; },
       {"blend:11", "transform:11", "false_colors:10", "clipping:11", "transform:11"},
       {"blend", "transform", "clipping", "transform"}},
      {"both views enabled",
       [](State& s) { s.output.false_colors.enabled = s.output.clipping_colors.enabled = true; },
       {"blend:11", "transform:11", "false_colors:10", "clipping:11", "transform:11"},
       {"blend", "transform", "false_colors", "clipping", "transform"}},
      {"views without input",
       [](State& s) {
         // With both include flags off the transforms are not built at all, so the false colours
         // run straight after the blend.
         s.input.include = s.input.camera.include = false;
         s.output.false_colors.enabled = true;
       },
       {"blend:11", "false_colors:10", "clipping:11"}, {"blend", "false_colors"}},
      {"no view included",
       [](State& s) { s.output.false_colors.include = s.output.clipping_colors.include = false; },
       {"blend:11"}, {"blend"}},
      {"gate weave included", [](State& s) { s.gate_weave.include = s.gate_weave.enabled = true; },
       {"blend:11", "weave:10", "transform:11", "false_colors:10", "clipping:11", "transform:11"},
       {"blend", "weave"}},
      {"gate weave enabled, not included", [](State& s) { s.gate_weave.enabled = true; },
       {"blend:11", "transform:11", "false_colors:10", "clipping:11", "transform:11"},
       {"blend"}},
      {"nothing included",
       [](State& s) {
         // The blend depends on output.include, so clearing it together with the weave and both
         // views leaves an empty list.
         s.output.include = s.gate_weave.include = false;
         s.output.false_colors.include = s.output.clipping_colors.include = false;
       },
       {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    State state = get_default_state();
    c.set(state);
    // This object is never updated, so item_table shows the list exactly as the constructor left
    // it. The enabled items come from a second chain made by post().
    const Post built(queue_, state, nullptr, nullptr, nullptr, false, "");
    EXPECT_EQ(built.get_name(), "Post Filter");
    EXPECT_EQ(item_table(built), c.items);
    EXPECT_EQ(enabled_items(*post(state)), c.run);
  }
}

// An empty chain must still fill the destination, which takes one pass kernel from S to D.
TEST_F(PostTest, NothingIncludedCopiesTheSource) {
  State state = get_default_state();
  state.output.include = false;
  state.output.false_colors.include = state.output.clipping_colors.include = false;
  auto chain = post(state);
  chain->process(texture(4, 2, "S"), texture(4, 2, "D"), true);
  EXPECT_EQ(steps(), (std::vector<std::string>{"kernel_vantrell_pass:S>D"}));
}

TEST_F(PostTest, UnprocessedImageReachesTheOutputBlend) {
  auto chain = post(get_default_state());
  const Texture image = texture(4, 2, "U");
  chain->set_unprocessed_image(image);
  chain->process(texture(4, 2, "S"), texture(4, 2, "D"), true);
  const auto launches = backend_->launches();
  // The default state enables only the blend, so there is one launch to search.
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].kernel_name, OutputBlendKernel::kName);
  bool bound = false;
  for (const auto& argument : launches[0].arguments) {
    // Any argument position will do. The type is tested first, so texture() is asked only of
    // texture arguments, and the pointer comparison demands the very same texture, not an equal
    // one.
    bound = bound || (argument.type == recording::ArgType::Texture && argument.texture() == image.get());
  }
  EXPECT_TRUE(bound);

  // Without the blend the image is kept and nothing else changes.
  State state = get_default_state();
  state.output.include = false;
  auto bare = post(state);
  bare->set_unprocessed_image(image);
  EXPECT_EQ(bare->get_unprocessed_image(), image);
}

}  // namespace
}  // namespace vantrell::processor
