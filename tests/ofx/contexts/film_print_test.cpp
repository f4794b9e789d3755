// The film print context: its listing, the print choice over the process-wide list and a
// real print store, the ganged colour head, the frame writes and the tool-mask variants.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "profiles/print_profile_list.h"
#include "tests/ofx/contexts/profile_context_fixture.h"

namespace vantrell::ofx::testing {
namespace {

using Strings = std::vector<std::string>;

// 0x139BF has bit 0x40 clear, so the OR gives 0x139FF. Tests that need the print list, its
// download button and the target white must pass this mask, because the fixture's default mask
// leaves them out.
constexpr std::uint32_t kWithPrints = 0x139BF | 0x40;
// The order matters: filters() returns its values in this order, so {0, 5, 0} means that only
// magenta moved.
const Strings kFilters{"slideColorHeadYellow", "slideColorHeadMagenta", "slideColorHeadCyan"};
// Built-in ids in list order. Stored prints are inserted before the last entry, not after it, so
// this whole list matches only when no stored print can be offered.
const Strings kBuiltins{"linear", "cineon:film-log", "kodak:endura-glossy:paper"};

// The print list belongs to the process, not to one test, so whatever a context leaves in it would
// reach the next test. Both ends of a test therefore put the built-in entries in again.
class FilmPrintTest : public ProfileContextTest {
 protected:
  // The base fixture is set up first; the built-ins are then in place before a test creates its
  // first context.
  void SetUp() override {
    ProfileContextTest::SetUp();
    get_print_profile_list().add_builtin_profiles();
  }
  // Runs after the base teardown, so the built-ins are present again for other tests in the same
  // process that read the list without this fixture.
  void TearDown() override {
    ProfileContextTest::TearDown();
    get_print_profile_list().add_builtin_profiles();
  }
  // Adds only the store row, with a path derived from the id: "print-a" gives
  // "/LUTs/print/print-a.mlut". A test that needs the file to exist calls put_file() with that
  // same path.
  void add(const std::string& id) { add_print(id, "/LUTs/print/" + id + ".mlut"); }
  // Reads the parameter values on the instance, not the frame state, so it shows what an edit did
  // to the sibling sliders.
  std::vector<double> filters() {
    std::vector<double> values;
    for (const std::string& name : kFilters) values.push_back(value_number(name));
    return values;
  }
};

// Ties references to the fields, so comparing two results compares field by field. Both profiles
// must outlive the comparison, and a field left out of the tie goes unchecked.
auto members(const states::FilmProfile& p) {
  return std::tie(p.include, p.enabled, p.compensate_paper, p.iso_index, p.opacity, p.compression_enabled,
                  p.compression_impact, p.profile);
}

// Compares each group line by line, in order, under two masks: one with the print choice and one
// without. A parameter that is added, moved or reworded has to be changed here too.
TEST_F(FilmPrintTest, ListsThePrintAndColourHeadGroups) {
  // Adjacent raw strings join into one entry, so an entry may span several source lines. Entries 1
  // to 4 are the profile choice, the download button, the target white and the hash; the second
  // half of the test relies on those positions.
  const Strings print{
      R"(group printCorrectionGroup "Print" short "Print" long "Print" hint "Print Options" )"
      R"(script "printCorrectionGroup" enabled on open on)",
      R"(strchoice printProfileList "Profile" default  options [] short "Profile" long "Profile" hint "Choose Print Profile" )"
      R"(script "printProfileList" evaluate on animates off enabled on)",
      R"(pushbutton printDownloadButton "Download Profiles" secret short "Download Profiles" )"
      R"(long "Download Profiles" hint "" script "printDownloadButton" evaluate off enabled on)",
      slider_line("printIndexISO", "Target White", "Target White", "default 0 range [-2, 2]", "0.01"),
      R"(integer printProfileHash "Current Print Hash" default 0 secret short "Current Print Hash" )"
      R"(long "Current Print Hash" hint "" script "printProfileHash" evaluate on animates off enabled on)",
      slider_line("printCorrectionExposure", "Exposure (Ev)", "Apply film positive slide Exposure correction",
             "default 0 range [-3, 3]", "0.01"),
      slider_line("printCorrectionContrast", "Tonal Contrast", "Apply film positive slide Contrast correction",
             "default 0 range [-50, 50]"),
      slider_line("printCorrectionColorDensity", "Color Density", "Apply film positive slide Color Density correction",
             "default 0 range [-100, 100]"),
      slider_line("printCorrectionSaturation", "Saturation", "Apply film saturation correction",
             "default 100 range [0, 100]"),
      R"(boolean printCorrectionFilmEmulation "Analogue Range Limiter" default 0 short "Analogue Range Limiter" )"
      R"(long "Analogue Range Limiter" hint "" script "printCorrectionFilmEmulation" evaluate on animates off )"
      R"(enabled on)",
      R"(boolean printCorrectionEnabled "Enabled" default 1 short "Enabled" long "Enabled" hint "" )"
      R"(script "printCorrectionEnabled" evaluate on animates off enabled on)",
  };
  // The enabling switch has to stay the last entry, since the second half of the test finds it
  // with back(). Its default is 0 here because this instance is created without a default-on bit
  // for it.
  const Strings color_head{
      R"(group colorHeadGroup "Color Head" short "YMC CH" long "Color Head" hint "YMC Color Head" )"
      R"(script "colorHeadGroup" enabled on open off)",
      slider_line("slideColorHeadYellow", "Yellow - Blue", "Apply Yellow Filter", "default 0 range [-50, 50]"),
      slider_line("slideColorHeadMagenta", "Magenta - Green", "Apply Magenta Filter", "default 0 range [-50, 50]"),
      slider_line("slideColorHeadCyan", "Cyan - Red", "Apply Cyan Filter", "default 0 range [-50, 50]"),
      R"(boolean colorHeadGang "Gang" default 0 short "Gang" long "Gang Filters" hint "" script "colorHeadGang" )"
      R"(evaluate on animates off enabled on)",
      slider_line("colorHeadShadowsHue", "Shadows Tone", "Shadow Tone", "default 0 range [-100, 100]"),
      slider_line("colorHeadMidtonesHue", "Midtones Tone", "Midtones Tone", "default 0 range [-100, 100]"),
      slider_line("colorHeadHighlightsHue", "Highlights Tone", "Highlight Tone", "default 0 range [-100, 100]"),
      slider_line("colorHeadPreserveExposure", "Preserve Exposure", "Preserve Exposure", "default 100 range [0, 100]"),
      slider_line("colorHeadImpact", "Impact", "CH Impact", "default 100 range [0, 100]"),
      R"(boolean colorHeadEnabled "Enabled" default 0 short "Enabled" long "Enable Color Head" hint "" )"
      R"(script "colorHeadEnabled" evaluate on animates on enabled on)",
  };
  create({.tool_mask = kWithPrints});
  EXPECT_EQ(group_listing("printCorrectionGroup"), print);
  EXPECT_EQ(group_listing("colorHeadGroup"), color_head);
  release();

  // This build: no print choice; the colour head's switch on with its default-on bit.
  create({.default_on_mask = 0x80});
  // Starts from the full listing, so the remaining print lines are shown to be the same with and
  // without the print choice.
  Strings without_prints = print;
  // The range is half open: it drops indices 1 to 4 and keeps the group line at 0 and the exposure
  // slider at 5.
  without_prints.erase(without_prints.begin() + 1, without_prints.begin() + 5);
  EXPECT_EQ(group_listing("printCorrectionGroup"), without_prints);
  // Only the start of the line is compared, as far as the default, which is now 1 instead of 0.
  EXPECT_TRUE(group_listing("colorHeadGroup").back().starts_with("boolean colorHeadEnabled \"Enabled\" default 1"));
}

// Goes through three store states: no prints, two readable prints, and two rows that cannot be
// read. The store is read when a context is created, so each state gets a new instance.
TEST_F(FilmPrintTest, PrintChoiceFollowsTheStore) {
  create_on_store({.tool_mask = kWithPrints});
  EXPECT_EQ(option_ids("printProfileList"), kBuiltins);
  EXPECT_EQ(options("printProfileList"), (Strings{"Linear", "Cineon Film Log", "Kodak Endura Glossy Paper"}));
  EXPECT_EQ(value_text("printProfileList"), "linear");
  EXPECT_EQ(default_text("printProfileList"), "linear");
  // The target white belongs to stored prints; on the built-in "linear" it is disabled.
  EXPECT_FALSE(enabled("printIndexISO"));
  // With nothing stored the download button is offered; once a readable print is listed it is
  // hidden.
  EXPECT_FALSE(secret("printDownloadButton"));
  release();

  // Added in reverse, so the expected a-before-b order cannot come from the order of insertion.
  add("print-b");
  add("print-a");
  create_on_store({.tool_mask = kWithPrints});
  // Stored prints sit between the film log and the paper entry, so positions of later built-ins
  // shift with the store's content.
  EXPECT_EQ(option_ids("printProfileList"),
            (Strings{"linear", "cineon:film-log", "print-a", "print-b", "kodak:endura-glossy:paper"}));
  // Index 2 is the first stored print, after the two leading built-ins. Its label is the stored
  // caption, not the id.
  EXPECT_EQ(options("printProfileList")[2], "Caption of print-a");
  EXPECT_TRUE(secret("printDownloadButton"));
  release();

  // Listed prints of which none can be read: the built-ins, and the button shows.
  damage_row(*user_->get_print_storage(), "print-a");
  damage_row(*user_->get_print_storage(), "print-b");
  create_on_store({.tool_mask = kWithPrints});
  EXPECT_EQ(option_ids("printProfileList"), kBuiltins);
  EXPECT_FALSE(secret("printDownloadButton"));
}

// Contrasts a stored print, a built-in and a plug-in edit, which differ in whether they enable and
// reset the target white.
TEST_F(FilmPrintTest, ChoosingAPrintSetsUpTheTargetWhite) {
  add("print-a");
  // Puts a file behind the row, which the is_exist check on the frame further down depends on.
  put_file("/LUTs/print/print-a.mlut");
  create_on_store({.tool_mask = kWithPrints});
  // A nonzero value is planted first, so that the 0 read after the choice proves a reset and not
  // just an untouched default.
  param("printIndexISO").set_value(numbers({1.5}));
  set("printProfileList", text("print-a"));
  EXPECT_TRUE(enabled("printIndexISO"));
  EXPECT_EQ(value_number("printIndexISO"), 0.0);
  const State state = frame();
  // The frame carries the id together with the path from the store row, so the chosen print has
  // been looked up and not merely copied from the parameter.
  EXPECT_EQ(state.print_options.print_media.profile.id, "print-a");
  EXPECT_EQ(state.print_options.print_media.profile.local_path, "/LUTs/print/print-a.mlut");
  EXPECT_TRUE(state.print_options.print_media.profile.is_exist);
  // Choosing a stored print also shows in the film part of the state, not just in the print
  // options.
  EXPECT_TRUE(state.film.compensate_paper);

  // The value is planted again because a built-in choice behaves differently: it disables the
  // target white but leaves 1.5 in place.
  param("printIndexISO").set_value(numbers({1.5}));
  set("printProfileList", text("cineon:film-log"));
  EXPECT_FALSE(enabled("printIndexISO"));
  EXPECT_EQ(value_number("printIndexISO"), 1.5);
  EXPECT_TRUE(frame().print_options.cineon_print_space);

  // A plug-in's own choice sets up nothing.
  param("printProfileList").set_value(text("print-a"));
  // The value is already "print-a" here, yet the target white stays disabled as the film log left
  // it; only the reason for the change differs from the first choice.
  change("printProfileList", kOfxChangePluginEdited);
  EXPECT_FALSE(enabled("printIndexISO"));
}

// Covers a saved print id that the list no longer has, first because its row was retired and then
// because the text never was an id. Both end on "linear".
TEST_F(FilmPrintTest, SavedPrintNoLongerListedFallsBackToLinear) {
  add("print-a");
  add("print-b");
  // The callback retires print-b, so the reload that follows the button press finds only print-a.
  create_on_store({.tool_mask = kWithPrints, .on_kavrinor = [this] { retire_row(*user_->get_print_storage(), "print-b"); }});
  set("printProfileList", text("print-b"));
  change("printDownloadButton", kOfxChangeUserEdited);
  EXPECT_EQ(value_text("printProfileList"), "linear");
  // Three built-ins plus print-a, the one stored print left.
  EXPECT_EQ(option_ids("printProfileList").size(), 4u);
  EXPECT_FALSE(enabled("printIndexISO"));

  // Text with quotes, SQL or path parts is handled as an id that matches no entry. The last one
  // even contains a stored name, which must not count as a match.
  for (const char* saved : {"print-a'; DROP TABLE profiles; --", "../../LUTs/print/print-a"}) {
    SCOPED_TRACE(saved);
    param("printProfileList").set_value(text(saved));
    // The update button reloads the list as well, so it applies the same fallback as the download
    // button.
    change("updateButton", kOfxChangeUserEdited);
    EXPECT_EQ(value_text("printProfileList"), "linear");
  }
  // The store still answers and still holds its one row, so none of the saved texts was run as a
  // statement.
  EXPECT_EQ(user_->get_print_storage()->get_profiles(), Strings{"print-a"});
}

// Each step builds on the values left by the one before, so the steps cannot be reordered without
// new expectations.
TEST_F(FilmPrintTest, GangedFiltersFollowUserEdits) {
  create_on_store();
  set("slideColorHeadMagenta", numbers({5.0}));
  EXPECT_EQ(filters(), (std::vector<double>{0.0, 5.0, 0.0})) << "independent without the gang";

  set("colorHeadGang", numbers({1.0}));
  // Turning the gang on discards the earlier magenta 5 instead of spreading it to the other two
  // filters.
  EXPECT_EQ(filters(), (std::vector<double>{0.0, 0.0, 0.0})) << "the gang resets the filters";
  set("slideColorHeadYellow", numbers({20.0}));
  // With the gang on, the edited filter's value is copied to the other two, whichever filter was
  // edited.
  EXPECT_EQ(filters(), (std::vector<double>{20.0, 20.0, 20.0}));
  set("slideColorHeadCyan", numbers({-7.0}));
  EXPECT_EQ(filters(), (std::vector<double>{-7.0, -7.0, -7.0}));

  // A plug-in edit is not spread: magenta becomes 3 while yellow and cyan keep -7. Without this
  // rule the plug-in's own writes to the siblings would set off further copies.
  param("slideColorHeadMagenta").set_value(numbers({3.0}));
  change("slideColorHeadMagenta", kOfxChangePluginEdited);
  EXPECT_EQ(filters(), (std::vector<double>{-7.0, 3.0, -7.0})) << "plug-in edits";
  // The gang is reported as switched on once more, this time by the plug-in, and the filters are
  // not reset.
  param("colorHeadGang").set_value(numbers({1.0}));
  change("colorHeadGang", kOfxChangePluginEdited);
  EXPECT_EQ(filters(), (std::vector<double>{-7.0, 3.0, -7.0}));

  // The frame takes each filter as it stands, so magenta is 3 even though the gang flag is set and
  // the others are at -7.
  const State state = frame();
  EXPECT_TRUE(state.print_options.color_head.colors_gang);
  EXPECT_EQ(state.print_options.color_head.magenta.value, 3.0f);
}

// Every edited value differs from its default, so a field that the frame failed to write would
// show up.
TEST_F(FilmPrintTest, FrameWritesThePrintRecord) {
  create_on_store();
  set("printCorrectionExposure", numbers({-1.25}));
  set("printCorrectionContrast", numbers({10.0}));
  set("printCorrectionFilmEmulation", numbers({1.0}));
  set("colorHeadShadowsHue", numbers({-30.0}));
  set("colorHeadImpact", numbers({40.0}));
  // The incoming print profile gets values of its own. This instance has no print choice, so they
  // must come through untouched.
  State incoming = get_default_state();
  incoming.print_options.print_media.iso_index = 1.25f;
  incoming.print_options.print_media.profile.set_file("kept", "/LUTs/print/kept.mlut");
  incoming.print_options.print_media.profile.is_exist = true;
  // Runs with the colour head on and off; the same numbers are expected both times, so switching
  // it off does not clear its settings.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    set("colorHeadEnabled", numbers({on ? 1.0 : 0.0}));
    const State state = update(Tool::FilmPrint, incoming);
    const auto& print = state.print_options;
    EXPECT_EQ(print.exposure, -1.25f);
    EXPECT_EQ(print.tonal_contrast.value, 10.0f);
    EXPECT_TRUE(print.print_film_emulation);
    EXPECT_TRUE(print.enabled);
    EXPECT_EQ(print.toning.shadows.value, -30.0f);
    EXPECT_EQ(print.color_head.blending.opacity.value, 40.0f);
    // One switch drives two flags, the colour head's and the toning's, while the print's own
    // enabled flag stays true in both passes.
    EXPECT_EQ(print.color_head.enabled, on);
    EXPECT_EQ(print.toning.enabled, on);
    EXPECT_EQ(members(print.print_media), members(incoming.print_options.print_media)) << "no print choice";
  }
}

TEST_F(FilmPrintTest, DisableAllToolsSwitchesPrintAndColourHeadOff) {
  create_on_store();
  set("colorHeadEnabled", numbers({1.0}));
  // Shows that toning was on beforehand; otherwise the final checks could pass without the button
  // doing anything.
  EXPECT_TRUE(frame().print_options.toning.enabled);
  change("allDisableButton", kOfxChangeUserEdited);
  // The button writes the switches themselves as well as the state, so a later frame reads them as
  // off too.
  EXPECT_EQ(param("printCorrectionEnabled").value_at(0.0), numbers({0.0}));
  EXPECT_EQ(param("colorHeadEnabled").value_at(0.0), numbers({0.0}));
  const State state = core().current_state();
  EXPECT_FALSE(state.print_options.enabled);
  EXPECT_FALSE(state.print_options.color_head.enabled);
  EXPECT_FALSE(state.print_options.toning.enabled);
}

// With this mask the groups are still described, but hidden, and printing stays in the state
// although the user cannot see its controls.
TEST_F(FilmPrintTest, FilmBreathAloneHidesBothGroupsAndKeepsPrinting) {
  create_on_store({.tool_mask = 0x4000});
  for (const char* group : {"printCorrectionGroup", "colorHeadGroup"}) {
    const Strings listing = group_listing(group);
    // Stops the test on an empty listing, because front() on an empty vector is undefined.
    ASSERT_FALSE(listing.empty()) << group;
    // Looks only at the group's own line. The spaces around the word keep it from matching part of
    // a name or label.
    EXPECT_NE(listing.front().find(" secret "), std::string::npos) << listing.front();
  }
  // Read straight after creation, with no frame requested: both parts are included, the print is
  // on and the colour head is off.
  const State state = core().current_state();
  EXPECT_TRUE(state.print_options.include);
  EXPECT_TRUE(state.print_options.color_head.include);
  EXPECT_TRUE(state.print_options.enabled);
  EXPECT_FALSE(state.print_options.color_head.enabled);
}

}  // namespace
}  // namespace vantrell::ofx::testing
