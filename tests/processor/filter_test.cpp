/*
 * Runs Filter chains of named probe kernels on a recording backend and compares the launches,
 * written as kernel:input>output, with expected lists. Each chain is given textures labelled S and
 * D, gets its items with an enabled flag through add(), and is then processed; steps() is read
 * afterwards. The recordings are shared by the runs inside one test, so a test either clears them
 * between runs or expects the sum of several runs.
 */
#include "processor/filter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/processor/chain_fixture.h"

namespace vantrell {
namespace {

using FilterTest = testing::ChainFixture;

// A row lists which items are enabled; the run is then judged both by the launches it records and
// by how many textures it makes.
struct ChainCase {
  const char* what;
  std::vector<bool> enabled;  // one probe kernel per entry, named k0, k1, ...
  bool in_place;
  bool larger_destination;
  std::vector<std::string> expected;
  std::size_t work_textures;  // textures the run made
};

TEST_F(FilterTest, EnabledItemsRunThroughWorkTexturesOrInPlaceAndEndInTheDestination) {
  // Without in_place the items alternate between ping and pong. A row ends with a direct write to
  // D only if every item is enabled and the sizes match. In "earlier disabled" k2 is enabled and
  // last, yet it writes pong and a pass kernel copies pong to D. In place, the first enabled item
  // takes S to D and the rest work on D, with no work texture even for a larger D.
  const ChainCase cases[] = {
      {"three enabled", {true, true, true}, false, false,
       {"k0:S>ping", "k1:ping>pong", "k2:pong>D"}, 2},
      {"last disabled", {true, true, false}, false, false,
       {"k0:S>ping", "k1:ping>pong", "kernel_vantrell_pass:pong>D"}, 2},
      {"earlier disabled", {false, true, true}, false, false,
       {"k1:S>ping", "k2:ping>pong", "kernel_vantrell_pass:pong>D"}, 2},
      {"all disabled", {false, false}, false, false, {"kernel_vantrell_pass:S>D"}, 1},
      {"one item", {true}, false, false, {"k0:S>D"}, 1},
      {"larger destination", {true, true}, false, true,
       {"k0:S>ping", "k1:ping>pong", "kernel_vantrell_pass:pong>D"}, 2},
      {"in place", {true, true, true}, true, false, {"k0:S>D", "k1:D>D", "k2:D>D"}, 0},
      {"in place all disabled", {false, false}, true, false, {"kernel_vantrell_pass:S>D"}, 0},
      {"in place larger destination", {true, true}, true, true, {"k0:S>D", "k1:D>D"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    auto source = texture(4, 2, "S");
    auto destination = c.larger_destination ? texture(8, 4, "D") : texture(4, 2, "D");
    // Read after S and D exist, so the difference taken below counts only what the filter makes.
    const std::size_t before = backend_->textures_made();
    auto filter = std::make_shared<Filter>(queue_, source, destination, false, "");
    for (std::size_t i = 0; i < c.enabled.size(); ++i) {
      // The name follows the position in the list, so a disabled item leaves a gap: {false, true,
      // true} launches k1 and k2.
      filter->add(probe("k" + std::to_string(i)), c.enabled[i], false);
    }
    filter->process(c.in_place);
    EXPECT_EQ(steps(), c.expected);
    EXPECT_EQ(backend_->textures_made() - before, c.work_textures);
  }
}

TEST_F(FilterTest, WorkTexturesTakeTheSmallerDescription) {
  auto source = texture(4, 2, "S");
  auto destination = texture(8, 4, "D");
  std::vector<TextureDesc> seen;
  // Argument 1 is the texture k0 writes. Its description is captured at launch, while the chain is
  // still running.
  backend_->on_launch("k0", [&](const recording::Launch& l) {
    seen.push_back(l.at(1).texture()->get_desc());
  });
  auto filter = std::make_shared<Filter>(queue_, source, destination, false, "");
  filter->add(probe("k0"), true, false).add(probe("k1"), true, false);
  filter->process();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].width, 4u);
  EXPECT_EQ(seen[0].mem_flags, kMemWorkTexture);
  // rfind with position 0 matches only at the start of the label. The part between the bracket and
  // "] ping texture" is left open.
  EXPECT_EQ(seen[0].label.rfind("Filter[", 0), 0u);
  EXPECT_NE(seen[0].label.find("] ping texture"), std::string::npos);
}

TEST_F(FilterTest, EmptyOrSourcelessRuns) {
  auto source = texture(4, 2, "S");
  auto destination = texture(4, 2, "D");
  // No source: nothing runs.
  auto sourceless = std::make_shared<Filter>(queue_, nullptr, destination, false, "");
  sourceless->add(probe("k0"), true, false);
  sourceless->process();
  // No items: one copy, none when source and destination are the same object.
  std::make_shared<Filter>(queue_, source, destination, false, "")->process();
  std::make_shared<Filter>(queue_, source, source, false, "")->process();
  // The single step belongs to the second filter, so the sourceless run and the run with S on both
  // sides must have recorded nothing.
  EXPECT_EQ(steps(), (std::vector<std::string>{"kernel_vantrell_pass:S>D"}));
}

TEST_F(FilterTest, NestedFiltersAndSetEnabled) {
  auto source = texture(4, 2, "S");
  auto destination = texture(4, 2, "D");
  // The inner filter has no textures of its own; the outer one supplies them. The expected steps
  // show it working inside ping: a takes S to ping, b stays on ping, and z then reads ping.
  auto inner = std::make_shared<Filter>(queue_, nullptr, nullptr, false, "");
  auto a = probe("a"), b = probe("b");
  inner->add(a, true, false).add(b, true, false);
  auto outer = std::make_shared<Filter>(queue_, source, destination, false, "");
  auto z = probe("z");
  outer->add(inner, true, true).add(z, true, false);
  outer->process();
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:S>ping", "b:ping>ping", "z:ping>D"}));

  backend_->clear();
  // An item that is not in the list makes set_enabled return false.
  EXPECT_FALSE(outer->set_enabled(probe("stranger"), false));
  auto twice = std::make_shared<Filter>(queue_, source, destination, false, "");
  twice->add(a, true, false).add(a, true, false);
  EXPECT_TRUE(twice->set_enabled(a, false));
  twice->process();
  // Only the first item was disabled; the second is last in the list but not the first to
  // run, so it writes a work texture that is then copied.
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:S>ping", "kernel_vantrell_pass:ping>D"}));
}

}  // namespace
}  // namespace vantrell
