/*
 * Tests the Base chain on a recording back end. Construction decides from the include flags which
 * steps exist and in what order; update() then switches the existing steps on or off from the
 * enabled flags and related settings. The tests read the item list after one or both stages, by
 * way of the short names from chain_items.h. Others follow the viewport into the kernels, let an
 * allocation fail during update(), and check the constant Cineon print space.
 */
#include "processor/base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gpu/memory_exception.h"
#include "kernels/print_table_cache.h"
#include "processor/stream_tables.h"
#include "tests/processor/chain_items.h"
#include "tests/support/recording_fixture.h"

namespace vantrell::processor {
namespace {

using testing::enabled_items;
using testing::item_table;

class BaseTest : public testing::RecordingTest {
 protected:
  // Builds a chain and brings it up to date in one go. The viewport is set before update(), so the
  // returned chain has seen both it and the state.
  std::shared_ptr<Base> base(const State& state, ViewportPtr viewport = nullptr) {
    auto b = std::make_shared<Base>(queue_, state, nullptr, nullptr, false, "");
    b->set_viewport(std::move(viewport));
    b->update(state);
    return b;
  }
};

TEST_F(BaseTest, BuildsTheIncludedStepsInOrderWithTheirFlags) {
  // The digits are the enabled and in_place flags. The transform occurs three times, and only the
  // middle one is built switched off.
  const std::vector<std::string> all = {
      "transform:11", "boost:11",      "camera:11",      "ca:10",         "wb:11",
      "compression:11", "mixer:10",    "vignette:11",    "overscan:11",   "film_grain:10",
      "scan_grain:00", "print:11",     "normalize:11",   "film_profile:11", "print_profile:11",
      "transform:01", "expand:11",     "color_head:01",  "damage:11",     "saturation:11",
      "transform:11"};
  // `all` without the items of `drop`, the mixer replaced by `mixer` when one is given.
  const auto without = [&](std::vector<std::string> drop, std::string mixer = "") {
    std::vector<std::string> out;
    for (const auto& item : all) {
      if (item == "mixer:10" && !mixer.empty()) {
        out.push_back(mixer);
      } else if (std::find(drop.begin(), drop.end(), item) == drop.end()) {
        out.push_back(item);
      }
    }
    return out;
  };
  struct Case {
    const char* what;
    std::function<void(State&)> set;
    std::vector<std::string> expected;
  } cases[] = {
      {"everything included", [](State&) {}, all},
      {"no camera", [](State& s) { s.input.camera.include = false; },
       without({"boost:11", "camera:11"})},
      {"halation alone", [](State& s) { s.bloom_options.include = false; },
       without({}, "halation:10")},
      {"bloom alone", [](State& s) { s.halation_options.include = false; },
       without({}, "bloom:10")},
      {"film breath without print", [](State& s) { s.print_options.include = false; },
       without({"print:11", "print_profile:11", "transform:01"})},
      {"no print medium", [](State& s) { s.print_options.print_media.include = false; },
       without({"print_profile:11", "transform:01"})},
      {"no overscan, no damage",
       [](State& s) { s.overscan.include = s.film_damage.include = false; },
       without({"overscan:11", "damage:11"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    State state = get_default_state();
    // Set before the case's own change, so a case starts from a chain with film breath included
    // and may still alter it.
    state.film_breath.include = true;
    c.set(state);
    // update() is not called here, so the flags compared are the ones given at construction.
    const Base chain(queue_, state, nullptr, nullptr, false, "");
    EXPECT_EQ(item_table(chain), c.expected);
  }
}

TEST_F(BaseTest, DefaultStateBuildsWithoutFilmBreathAndRunsTheFilmSteps) {
  const auto chain = base(get_default_state());
  EXPECT_EQ(chain->get_name(), "Base Filter");
  // Steps that are built but switched off do not show in this list. The two transforms are the
  // first and the last of the three.
  EXPECT_EQ(enabled_items(*chain),
            (std::vector<std::string>{"transform", "mixer", "film_grain", "print", "normalize",
                                      "film_profile", "expand", "saturation", "transform"}));
}

TEST_F(BaseTest, UpdateSwitchesTheItemsAsTheStateSays) {
  const auto contains = [](const std::vector<std::string>& v, const std::string& name) {
    return std::find(v.begin(), v.end(), name) != v.end();
  };
  struct Case {
    const char* what;
    std::function<void(State&)> set;
    std::vector<std::string> on, off;
  } cases[] = {
      {"overscan on",
       [](State& s) {
         s.overscan.enabled = true;
         s.vignette_options.enabled = true;
       },
       {"overscan"}, {"vignette"}},
      {"film damage on", [](State& s) { s.film_damage.enabled = true; }, {"damage"}, {"overscan"}},
      {"overscan off", [](State& s) { s.vignette_options.enabled = true; }, {"vignette"}, {}},
      {"grain type 0", [](State& s) { s.grain_options.type = 0; }, {"film_grain"}, {"scan_grain"}},
      {"grain type 1", [](State& s) { s.grain_options.type = 1; }, {"scan_grain"}, {"film_grain"}},
      {"grain type 2", [](State& s) { s.grain_options.type = 2; }, {}, {"film_grain", "scan_grain"}},
      {"linear medium, film on, no normalize",
       [](State& s) {
         // With the linear medium, normalize follows film.enabled, whatever the profile's
         // normalize flag says; with the other medium tested below, that flag decides.
         s.print_options.print_media.profile.id = "linear";
         s.film.profile.normalize = false;
       },
       {"normalize"}, {}},
      {"linear medium, film off",
       [](State& s) {
         s.print_options.print_media.profile.id = "linear";
         s.film.enabled = false;
       },
       {}, {"normalize"}},
      {"other medium, no normalize", [](State& s) { s.film.profile.normalize = false; }, {},
       {"normalize"}},
      {"film breath alone",
       [](State& s) {
         s.film_breath.enabled = true;
         s.print_options.enabled = false;
         s.print_options.color_head.enabled = false;
       },
       {"print", "saturation", "color_head"}, {}},
      {"camera space, camera off",
       [](State& s) {
         // The camera step needs both a camera input space and its own switch, so the two cases
         // differ only in the latter.
         s.input.space.type = VNTR_Camera;
         s.input.camera.enabled = false;
       },
       {}, {"camera"}},
      {"camera space, camera on",
       [](State& s) {
         s.input.space.type = VNTR_Camera;
         s.input.camera.enabled = true;
       },
       {"camera"}, {}},
      {"halation and bloom disabled", [](State&) {}, {"mixer"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    State state = get_default_state();
    state.film_breath.include = true;
    c.set(state);
    const auto on = enabled_items(*base(state));
    for (const auto& name : c.on) EXPECT_TRUE(contains(on, name)) << name;
    for (const auto& name : c.off) EXPECT_FALSE(contains(on, name)) << name;
  }
}

TEST_F(BaseTest, TransformsAndCineonFollowTheEffects) {
  State state = get_default_state();
  // Returns the enabled flags of the transforms in chain order. They share one name, so the name
  // lists of the other tests cannot tell them apart.
  const auto transforms = [&](const State& s) {
    std::vector<bool> out;
    const auto chain = base(s);
    for (const auto& item : chain->get_items()) {
      if (testing::item_name(*item) == "transform") out.push_back(item->enabled);
    }
    return out;
  };
  EXPECT_EQ(transforms(state), (std::vector<bool>{true, false, true}));
  // The Cineon print space turns on the middle transform and leaves the outer two as they were.
  state.print_options.cineon_print_space = true;
  EXPECT_EQ(transforms(state), (std::vector<bool>{true, true, true}));

  // Nothing enabled and the space is the input stage's default: both transforms are off.
  state = get_default_state();
  state.print_options.enabled = state.film.enabled = state.expand.enabled = false;
  state.grain_options.enabled = false;
  state.input.space = state.input.default_space;
  EXPECT_EQ(transforms(state), (std::vector<bool>{false, false, false}));
  // A different id is enough for the space to count as other than the default, and the outer pair
  // comes back on although no effect is enabled.
  state.input.space.id = "other";
  EXPECT_EQ(transforms(state), (std::vector<bool>{true, false, true}));
}

TEST_F(BaseTest, ViewportReachesTheMaskedKernelsOnlyWithoutOverscan) {
  const auto viewport = std::make_shared<Viewport>();
  State state = get_default_state();
  state.halation_options.enabled = true;
  for (const bool overscan : {false, true}) {
    SCOPED_TRACE(overscan);
    state.overscan.enabled = overscan;
    const auto chain = base(state, viewport);
    // Items that are switched off are checked as well: vignette and damage are not enabled in this
    // state, yet they must hold the viewport when overscan is off.
    for (const auto& item : chain->get_items()) {
      const std::string name = testing::item_name(*item);
      const bool takes =
          name == "mixer" || name == "vignette" || name == "film_grain" || name == "damage";
      // The other kernels must hold null in both rounds, and with overscan on the four named ones
      // must too.
      EXPECT_EQ(item->kernel->get_aux_texture(), takes && !overscan ? viewport : nullptr)
          << name;
    }
  }
}

// Nothing is caught while building: a kernel whose constructor fails to allocate (here the
// print step's 3D tables) aborts the chain with its own exception.
TEST_F(BaseTest, AFailingAllocationInAKernelUpdateReachesTheCaller) {
  // The print step renders its table at the update when no earlier one holds it.
  impl::print_table_cache::instance().clear();
  int refused = 0;
  // Only 3D textures are refused; the rest are made as usual, so a failure can be traced to the
  // table. The count shows when and how often one was asked for.
  backend_->on_make_texture([&](const TextureDesc& desc) {
    if (desc.type != kTexture3D) return;
    ++refused;
    throw texture::memory_exception("no room for a 3D table");
  });
  State state = get_default_state();
  Base base(queue_, state, nullptr, nullptr, false, "");
  // Construction asks for no 3D texture, so the failure below belongs to update().
  EXPECT_EQ(refused, 0);
  EXPECT_THROW(
      {
        try {
          base.update(state);
        } catch (const texture::memory_exception& e) {
          EXPECT_STREQ(e.what(), "no room for a 3D table");
          // Thrown again so that EXPECT_THROW can check the type after the message has been
          // compared.
          throw;
        }
      },
      texture::memory_exception);
  // One refusal means the update stopped at the first failure without trying again. The empty
  // cache shows that a failed table leaves no entry for a later chain to pick up.
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(impl::print_table_cache::instance().size(), 0u);
  // Without the print step no 3D table is made and the chain updates.
  state.print_options.include = false;
  EXPECT_NO_THROW(Base(queue_, state, nullptr, nullptr, false, "").update(state));
  // The hook holds a reference to the local `refused`, so it has to be removed before the test
  // returns.
  backend_->on_make_texture(nullptr);
}

TEST(CineonPrintLogSpace, IsOneConstantSpaceOverTheBuiltInTables) {
  const StreamSpace& space = cineon_print_log_space();
  // Equal addresses show that repeated calls return the same object rather than a new one each
  // time.
  EXPECT_EQ(&space, &cineon_print_log_space());
  EXPECT_EQ(space.id, "cineon_print_log");
  EXPECT_EQ(space.name, "Cineon Film Log");
  EXPECT_EQ(space.type, VNTR_ColorSpace);
  EXPECT_FALSE(space.expandable);
  // The function part is the identity and the table part is not, so the conversion rests on the
  // two Cineon tables.
  EXPECT_TRUE(space.transform_func.is_identity);
  EXPECT_FALSE(space.transform_lut.is_identity);
  EXPECT_EQ(space.transform_lut.forward.data, stream_table(StreamTable::CineonForward).data);
  EXPECT_EQ(space.transform_lut.inverse.data, stream_table(StreamTable::CineonInverse).data);
}

}  // namespace
}  // namespace vantrell::processor
