// The film profile context over a real film store: its listing, the film choice for each
// store state, the frame writes and "Disable All Tools".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ofx/contexts/profile_context_fixture.h"

namespace vantrell::ofx::testing {
namespace {

using Strings = std::vector<std::string>;

// Works on the film store of the test's container. reopen() runs a new context on the current
// frame while the instance keeps its parameter values.
class FilmProfileTest : public ProfileContextTest {
 protected:
  platform::film::ProfileStorage& store() { return *user_->get_film_storage(); }
  void add(const std::string& id) { add_film(id, "/LUTs/film/" + id + ".mlut"); }
  // What a project reload meets: a new context over the instance's saved values.
  void reopen() { update(Tool::FilmProfile, frame()); }
};

// The developer group depends on a mask bit of its own, so the film group is compared with and
// without it and must be identical.
TEST_F(FilmProfileTest, ListsTheFilmGroups) {
  const Strings film{
      R"(group profilesGroup "Film" short "Film" long "Film" hint "Vantrell Film Profiles" script "profilesGroup" )"
      R"(enabled on open on)",
      R"(strchoice profileList "Profile" default  options [] short "Profile" long "Profile" hint "Choose Film Profile" )"
      R"(script "profileList" evaluate on animates off enabled on)",
      R"(pushbutton filmDownloadButton "Download Profiles" secret short "Download Profiles" )"
      R"(long "Download Profiles" hint "" script "filmDownloadButton" evaluate off enabled on)",
      slider_line("indexISO", "Push/Pull (Ev)", "Apply Film Pull/Push Correction", "default 0 range [-2, 2]", "0.01"),
      R"(boolean profileEnabled "Enabled" default 1 short "Enabled" long "Enabled" hint "" script "profileEnabled" )"
      R"(evaluate on animates off enabled on)",
  };
  // 0x8 alone describes the film group and leaves the developer group out completely, which is why
  // its listing is empty and not merely secret.
  create({.tool_mask = 0x8, .default_on_mask = 0});
  EXPECT_EQ(group_listing("profilesGroup"), film);
  EXPECT_TRUE(group_listing("developerGroup").empty());
  release();

  // Developer sliders use one text as both label and hint. The last argument is the float 0.1
  // widened to double, so writing "0.1" here would not match.
  const auto developer = [](const std::string& name, const std::string& label, const std::string& numbers) {
    return slider_line(name, label, label, numbers, "0.10000000149011612");
  };
  const Strings expected{
      R"(group developerGroup "Film Developer" short "Developer" long "Film Developer Preparation" )"
      R"(hint "Film Developer Preparation" script "developerGroup" enabled on open off)",
      developer("developerContrastGain", "Contrast Boost", "default 0 range [-100, 100]"),
      developer("developerContrastBase", "Gamma Correction", "default 0 range [-50, 50]"),
      developer("developerContrastColor", "Color Separation", "default 100 range [0, 100]"),
      developer("developerColorBoost", "Color Boost", "default 0 range [-100, 100]"),
      R"(boolean developerEnabled "Enabled" default 1 short "Enabled" long "Enabled" hint "" )"
      R"(script "developerEnabled" evaluate on animates off enabled on)",
  };
  // 0x80008 is 0x8 with 0x80000 added. The same added bit in the default-on mask goes with the
  // developer switch's default of 1.
  create({.tool_mask = 0x80008, .default_on_mask = 0x80000});
  EXPECT_EQ(group_listing("developerGroup"), expected);
  EXPECT_EQ(group_listing("profilesGroup"), film);
}

// One table row per store state, each with a fresh instance on the same store.
TEST_F(FilmProfileTest, FilmChoiceFollowsTheStore) {
  const Strings filled_ids{"a", "b", "kodak-vision3-250d"};
  const Strings filled_labels{"Caption of a", "Caption of b", "Caption of kodak-vision3-250d"};
  // The empty store disables the list and offers one placeholder, which is the default while the
  // value stays "". Unreadable rows still count as stored: the list is enabled but has no options,
  // and the button is hidden. Without the preferred film nothing is chosen, even though a and b
  // are available.
  const struct {
    const char* name;
    Strings ids;
    std::vector<std::string> damaged;
    Strings options, labels;
    bool list_enabled;
    std::string default_value, value;
    bool button_secret;
  } cases[] = {
      {"empty", {}, {}, {"update_profiles"}, {"Update Profiles"}, false, "update_profiles", "", false},
      {"filled", {"b", "a", "kodak-vision3-250d"}, {}, filled_ids, filled_labels, true, "kodak-vision3-250d",
       "kodak-vision3-250d", true},
      {"unreadable", {"a", "kodak-vision3-250d"}, {"a", "kodak-vision3-250d"}, {}, {}, true, "", "", true},
      {"without the default", {"b", "a"}, {}, {"a", "b"}, {"Caption of a", "Caption of b"}, true, "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows are added first and damaged afterwards, since damage_row() needs an existing row, and
    // both come before the context reads the store.
    for (const std::string& id : c.ids) add(id);
    for (const std::string& id : c.damaged) damage_row(store(), id);
    create_on_store();
    EXPECT_EQ(option_ids("profileList"), c.options);
    EXPECT_EQ(options("profileList"), c.labels);
    EXPECT_EQ(enabled("profileList"), c.list_enabled);
    EXPECT_EQ(default_text("profileList"), c.default_value);
    EXPECT_EQ(value_text("profileList"), c.value);
    EXPECT_EQ(secret("filmDownloadButton"), c.button_secret);
    release();
    // Empties the store for the next case. Ids such as "a" come back in later cases and have to
    // start as new, readable rows.
    for (const std::string& id : c.ids) retire_row(store(), id);
  }
}

// The saved film is never swapped for another one: reopening keeps "b" both while its row exists
// and after it is retired.
TEST_F(FilmProfileTest, SavedValueStaysWhileStoredAndWhenGone) {
  for (const char* id : {"b", "a", "kodak-vision3-250d"}) add(id);
  create_on_store();
  // Sets the value without reporting an edit, as a loaded project would hold it.
  param("profileList").set_value(text("b"));
  reopen();
  EXPECT_EQ(value_text("profileList"), "b");

  retire_row(store(), "b");
  reopen();
  // The value and the options may disagree: "b" is kept although the list now offers only the
  // other two.
  EXPECT_EQ(value_text("profileList"), "b");
  EXPECT_EQ(option_ids("profileList"), (Strings{"a", "kodak-vision3-250d"}));
  // The frame still names the missing film, so the project does not silently change to a different
  // one.
  EXPECT_EQ(frame().film.profile.id, "b");
}

// Saved text is compared as a plain value. It stays in the parameter and reaches the frame
// unchanged, but finds no film.
TEST_F(FilmProfileTest, SavedIdsReachTheStoreAsValues) {
  add("a");
  create_on_store();
  for (const char* saved : {"a' OR '1'='1", "a\"; DROP TABLE profiles; --", "../../LUTs/film/a"}) {
    SCOPED_TRACE(saved);
    param("profileList").set_value(text(saved));
    reopen();
    EXPECT_EQ(value_text("profileList"), saved);
    const State state = frame();
    EXPECT_EQ(state.film.profile.id, saved);
    // The last text ends in the name of a stored film, and still it does not resolve to that row.
    EXPECT_FALSE(state.film.profile.is_exist);
  }
  // The single row is intact after all three texts have gone through the store.
  EXPECT_EQ(store().get_profiles(), Strings{"a"});
}

// Follows a user from an empty store through a download to a filled list.
TEST_F(FilmProfileTest, ReloadAfterADownloadTakesTheDefaultOverThePlaceholder) {
  // The callback fills the store, standing in for what a download brings.
  create_on_store({.on_kavrinor = [this] {
    for (const char* id : {"b", "a", "kodak-vision3-250d"}) add(id);
  }});
  set("profileList", text("update_profiles"));
  // Before the reload the placeholder passes into the frame like any other id, so code that reads
  // the state can meet it.
  EXPECT_EQ(frame().film.profile.id, "update_profiles");
  change("filmDownloadButton", kOfxChangeUserEdited);
  EXPECT_EQ(option_ids("profileList"), (Strings{"a", "b", "kodak-vision3-250d"}));
  // The placeholder counts as no choice, so the reload replaces it with the default film; a real
  // saved id would have been kept.
  EXPECT_EQ(value_text("profileList"), "kodak-vision3-250d");
  EXPECT_TRUE(enabled("profileList"));
  EXPECT_TRUE(secret("filmDownloadButton"));
  EXPECT_EQ(hint("profileList"), "Check updates to download profiles");
  EXPECT_EQ(frame().film.profile.id, "kodak-vision3-250d");

  // A reload with the store still as it is keeps the options and the choice.
  change("updateButton", kOfxChangeUserEdited);
  // Still three options: a reload replaces the list and does not append to it.
  EXPECT_EQ(option_ids("profileList").size(), 3u);
  EXPECT_EQ(value_text("profileList"), "kodak-vision3-250d");
}

// A reload that finds nothing must not add a second placeholder, and the button has to stay
// visible so the user can try again.
TEST_F(FilmProfileTest, EmptyStoreReloadedStaysOnePlaceholder) {
  create_on_store();
  change("filmDownloadButton", kOfxChangeUserEdited);
  EXPECT_EQ(option_ids("profileList"), Strings{"update_profiles"});
  EXPECT_FALSE(secret("filmDownloadButton"));
}

// The film choice is resolved through the store, while the index is an animated value read at the
// time of the frame.
TEST_F(FilmProfileTest, FrameResolvesTheChosenFilmAndReadsTheIndexAtItsTime) {
  add("kodak-vision3-250d");
  put_file("/LUTs/film/kodak-vision3-250d.mlut");
  create_on_store();
  // Two keys, -2 at time 0 and 2 at time 4. Time 1 is a quarter of the way, so -2 + 4 * 0.25 = -1.
  param("indexISO").set_value_at(0.0, numbers({-2.0}));
  param("indexISO").set_value_at(4.0, numbers({2.0}));
  const struct {
    double time;
    float index;
  } frames[] = {{0.0, -2.0f}, {1.0, -1.0f}, {4.0, 2.0f}};
  for (const auto& f : frames) {
    const State state = frame(f.time);
    EXPECT_EQ(state.film.iso_index, f.index) << f.time;
  }
  expect_film(0.0, "kodak-vision3-250d", true);
  EXPECT_TRUE(frame().film.enabled);
}

// Having no container differs from having an empty store: there is no placeholder, and the button
// is hidden because there is nothing to download into.
TEST_F(FilmProfileTest, WithoutAContainerTheChoiceStaysUnfilled) {
  create();
  EXPECT_TRUE(option_ids("profileList").empty());
  EXPECT_TRUE(secret("filmDownloadButton"));
  EXPECT_EQ(frame().film.profile.id, "");
}

// Checks the context's disable() directly and then the same result through the button.
TEST_F(FilmProfileTest, DisableAllToolsSwitchesTheFilmAndTheDeveloperOff) {
  create_on_store();
  // This instance has no developer switch, so the developer can be turned off only in the state.
  // That is the case tested next.
  ASSERT_EQ(instance->param("developerEnabled"), nullptr);
  State incoming = frame();
  // Set to true first, so that the false afterwards has to come from disable().
  incoming.input.developer.enabled = true;
  const State disabled = context(Tool::FilmProfile)->disable(incoming, OFX::InstanceChangedArgs{}, "allDisableButton");
  EXPECT_FALSE(disabled.film.enabled);
  EXPECT_FALSE(disabled.input.developer.enabled);
  // disable() also writes the parameter; returning a changed state alone would let the next frame
  // switch the film on again.
  EXPECT_EQ(param("profileEnabled").value_at(0.0), numbers({0.0}));

  set("profileEnabled", numbers({1.0}));
  change("allDisableButton", kOfxChangeUserEdited);
  EXPECT_EQ(param("profileEnabled").value_at(0.0), numbers({0.0}));
  EXPECT_FALSE(frame().film.enabled);
}

}  // namespace
}  // namespace vantrell::ofx::testing
