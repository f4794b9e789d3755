// The input context over a real camera store: the camera menus for each source and store
// state, the picks that keep the selection, the frame writes and the tool-mask variants.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/hash.h"
#include "state/host_settings.h"
#include "tests/ofx/contexts/camera_store_fixture.h"
#include "tests/ofx/contexts/profile_context_fixture.h"

namespace vantrell::ofx::testing {
namespace {

using Strings = std::vector<std::string>;

// Entry i of this list and of kIds belong together: a menu holds just a position, while its hidden
// string keeps the id that a project saves.
const Strings kMenus{"inputVendor", "inputModel", "inputFormat"};
const Strings kIds{"inputVendorId", "inputModelId", "inputFormatId"};

// Works with the two halves of a camera selection, the visible menus and the hidden id strings.
// Tests either act through a menu and read the ids, or plant ids and rebuild the menus from them.
class InputTest : public ProfileContextTest {
 protected:
  // The result has the order vendor, model, format, which the comparisons in the tests rely on.
  Strings kept_ids() { return {value_text(kIds[0]), value_text(kIds[1]), value_text(kIds[2])}; }
  // The saved selection, as a project reload meets it.
  void keep(const Strings& ids) {
    // Sets the strings without reporting a change, so the menus stay as they were until reopen()
    // or a change of source rebuilds them.
    for (std::size_t i = 0; i < kIds.size(); ++i) param(kIds[i]).set_value(text(ids[i]));
  }
  // The returned context is not used; the tests need only what building it does to the menus of
  // the existing instance.
  void reopen() { context(Tool::Input); }
  // An instance over the filled camera store with the camera source chosen.
  void open_camera_source() {
    // The store is filled before the instance exists, so the menus find the vendors as soon as the
    // source becomes "camera".
    vantrell::testing::fill_camera_store(*user_);
    create_on_store();
    set("inputSource", text("camera"));
  }
  // Checks the texts, the chosen position and the enabled state together. Position 0 is
  // "Select..." or "Deselect", so the first real element is at 1.
  void expect_menu(const std::string& name, const Strings& texts, int value, bool is_enabled) {
    SCOPED_TRACE(name);
    EXPECT_EQ(options(name), texts);
    EXPECT_EQ(value_number(name), value);
    EXPECT_EQ(enabled(name), is_enabled);
  }
};

// Sets the camera-input switch for the scope.
class CameraInput {
 public:
  // The old value is read in the initializer, before the body overwrites it. The switch outlives a
  // single test, so the destructor has to put it back even when an assertion leaves the test
  // early.
  explicit CameraInput(bool on) : was_(is_camera_input_enabled()) { set_camera_input_enabled(on); }
  ~CameraInput() { set_camera_input_enabled(was_); }
  // A copy would restore the switch a second time, at the end of its own scope.
  CameraInput(const CameraInput&) = delete;
  CameraInput& operator=(const CameraInput&) = delete;

 private:
  bool was_;
};

TEST_F(InputTest, ListsTheInputGroup) {
  // The three menus are listed with no options and default 0; just the hint and the enabled state
  // differ when camera input is off.
  const auto menu = [](const std::string& name, const std::string& label, const std::string& hint,
                       const std::string& enabled = "on") {
    return "choice " + name + " \"" + label + "\" default 0 options [] short \"" + label + "\" long \"" + label +
           "\" hint \"" + hint + "\" script \"" + name + "\" evaluate on animates off enabled " + enabled;
  };
  // The id strings are secret but otherwise ordinary parameters.
  const auto id = [](const std::string& name) {
    return "string " + name + " \"" + name + "\" default  secret short \"" + name + "\" long \"" + name +
           "\" hint \"\" script \"" + name + "\" evaluate on animates off enabled on";
  };
  const Strings expected{
      R"(group inputGroup "Input" short "Input" long "Processing Input Timeline" hint "Input" script "inputGroup" )"
      R"(enabled on open on)",
      R"(strchoice inputSource "Source" default rec_709_g22 options [rec_709_g22 "Rec.709", )"
      R"(rec_2020_g22 "Rec.2020", apple_gamma "Apple Gamma 2.0", camera "Choose Camera"] short "Source" )"
      R"(long "Source" hint "Choose Source Stream" script "inputSource" evaluate on animates off enabled on)",
      menu("inputVendor", "Vendor", "Choose Camera Vendor"),
      menu("inputModel", "Camera", "Choose Camera Model"),
      menu("inputFormat", "Format", "Choose Model Stream Format"),
      R"(pushbutton cameraDownloadButton "Download Profiles" secret short "Download Profiles" )"
      R"(long "Download Profiles" hint "" script "cameraDownloadButton" evaluate off enabled on)",
      slider_line("cameraExposureComp", "Exposure Comp.", "Camera Exposure Compensation", "default 0 range [-3, 3]",
             "0.25"),
      slider_line("inputTemperature", "Temperature Comp.", "Source Temperature Compensation",
             "default 0 range [-100, 100]"),
      slider_line("inputTint", "Tint Comp.", "Source Tint Compensation", "default 0 range [-100, 100]"),
      slider_line("cameraCAReductionAmount", "Defringe", "Apply Purple Defringe (Chromatic Aberrations Reduction)",
             "default 50 range [0, 100]"),
      slider_line("cameraCAReductionDetails", "Defringe Radius", "Apply Purple Defringe (Chromatic Aberrations Details)",
             "default 50 range [0, 100]"),
      R"(boolean inputEnabled "Defringe Enabled" default 0 short "Defringe Enabled" long "Defringe Enabled" )"
      R"(hint "" script "inputEnabled" evaluate on animates off enabled on)",
      id("inputVendorId"),
      id("inputModelId"),
      id("inputFormatId"),
  };
  create();
  EXPECT_EQ(group_listing("inputGroup"), expected);
  release();

  // The defringe bit of the default-on mask; a host without camera input.
  const CameraInput off(false);
  // The switch must already be off here, as the hint and the greyed menus are settled when the
  // plug-in describes itself.
  create({.default_on_mask = 0x4});
  const Strings listing = group_listing("inputGroup");
  // Positions follow the expected list above: 0 is the group, 2 the vendor menu, 3 the model menu
  // and 11 the defringe switch. The vendor menu explains why it is off, while the model menu keeps
  // its usual hint.
  EXPECT_EQ(listing[2], menu("inputVendor", "Vendor", "This version does not support camera vendors...", "off"));
  EXPECT_EQ(listing[3], menu("inputModel", "Camera", "Choose Camera Model", "off"));
  EXPECT_TRUE(listing[11].starts_with(R"(boolean inputEnabled "Defringe Enabled" default 1 )")) << listing[11];
}

TEST_F(InputTest, MenusFollowTheSourceAndTheStore) {
  const Strings select{"Select..."};
  const Strings arri_vendors{"Deselect", "Arri", "Red"};
  // The row order matters: the empty store has to come first, since the store is filled once and
  // never emptied again in this test.
  const struct {
    const char* name;
    std::string source;
    bool filled;
    Strings kept;
    Strings vendor;
    int vendor_value;
    bool model_enabled, format_enabled, button_secret;
  } cases[] = {
      {"camera, empty store", "camera", false, {"", "", ""}, select, 0, false, false, false},
      {"not a camera", "rec_2020_g22", true, {"arri", "alexa", "logc3"}, select, 0, false, false, true},
      {"camera, nothing kept", "camera", true, {"", "", ""}, {"Select...", "Arri", "Red"}, 0, false, false, true},
      {"camera, kept", "camera", true, {"arri", "alexa", "logc3"}, arri_vendors, 1, true, true, true},
  };
  bool filled = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first row stops at c.filled and leaves the flag alone. The second gets false from the
    // exchange and fills the store; later rows get true and skip it.
    if (c.filled && !std::exchange(filled, true)) vantrell::testing::fill_camera_store(*user_);
    create_on_store();
    // The ids go in before the source is set, because setting the source is the user edit that
    // rebuilds the menus from them.
    keep(c.kept);
    set("inputSource", text(c.source));
    // The vendor menu follows the source alone: with "camera" it is enabled even over an empty
    // store, where it offers nothing but "Select...".
    expect_menu("inputVendor", c.vendor, c.vendor_value, c.source == "camera");
    EXPECT_EQ(enabled("inputModel"), c.model_enabled);
    EXPECT_EQ(enabled("inputFormat"), c.format_enabled);
    // The download button shows in one case only, a camera source with an empty store.
    EXPECT_EQ(secret("cameraDownloadButton"), c.button_secret);
    if (c.source != "camera") {
      expect_menu("inputModel", select, 0, false);
      expect_menu("inputFormat", select, 0, false);
    }
    const State state = frame();
    EXPECT_EQ(state.input.space.id, c.source);
    EXPECT_EQ(state.input.default_space.id, "rec_709_g22");
    // Film compression goes off only when a camera source has a format kept. "logc3" kept under
    // rec_2020_g22 leaves it on, as does a camera source with nothing kept.
    EXPECT_EQ(state.film.compression_enabled, c.kept[2].empty() || c.source != "camera");
    release();
  }
}

TEST_F(InputTest, KeptIdsSelectTheirElements) {
  open_camera_source();
  // "logc4" is the second format of its model, and with "Deselect" at 0 it lands on position 2.
  keep({"arri", "alexa", "logc4"});
  reopen();
  expect_menu("inputVendor", {"Deselect", "Arri", "Red"}, 1, true);
  expect_menu("inputModel", {"Deselect", "Alexa", "Amira"}, 1, true);
  expect_menu("inputFormat", {"Deselect", "LogC3", "LogC4"}, 2, true);

  // An id the store lacks selects nothing but does not empty its own menu: the models are still
  // listed, at position 0. The format menu has no known model to list from, yet it stays enabled.
  keep({"arri", "gone", "logc4"});
  reopen();
  expect_menu("inputModel", {"Select...", "Alexa", "Amira"}, 0, true);
  expect_menu("inputFormat", {"Select..."}, 0, true);
}

TEST_F(InputTest, PicksKeepTheSelection) {
  open_camera_source();

  set("inputVendor", numbers({1.0}));
  // Picking a vendor also takes its first model and that model's first format, so one pick gives a
  // complete selection.
  EXPECT_EQ(kept_ids(), (Strings{"arri", "alexa", "logc3"}));
  expect_menu("inputModel", {"Deselect", "Alexa", "Amira"}, 1, true);
  expect_menu("inputFormat", {"Deselect", "LogC3", "LogC4"}, 1, true);

  set("inputFormat", numbers({2.0}));
  EXPECT_EQ(kept_ids(), (Strings{"arri", "alexa", "logc4"}));
  set("inputModel", numbers({2.0}));
  // A new model drops the old format. Amira has no formats in this store, so the format id becomes
  // empty instead of keeping "logc4".
  EXPECT_EQ(kept_ids(), (Strings{"arri", "amira", ""}));
  expect_menu("inputFormat", {"Select..."}, 0, true);

  set("inputVendor", numbers({2.0}));
  // Red has no models, so the selection ends at the vendor. The model menu stays enabled with
  // nothing to pick, while the format menu is greyed out.
  EXPECT_EQ(kept_ids(), (Strings{"red", "", ""}));
  expect_menu("inputModel", {"Select..."}, 0, true);
  EXPECT_FALSE(enabled("inputFormat"));

  set("inputVendor", numbers({1.0}));
  set("inputVendor", numbers({0.0}));
  // Arri was picked again just before so that "Deselect" at position 0 meets a full selection; it
  // must clear all three ids, not just the vendor's.
  EXPECT_EQ(kept_ids(), (Strings{"", "", ""}));
  expect_menu("inputVendor", {"Select...", "Arri", "Red"}, 0, true);
  EXPECT_FALSE(enabled("inputModel"));
  EXPECT_FALSE(enabled("inputFormat"));
}

TEST_F(InputTest, DuplicateCaptionsSelectTheChosenElement) {
  camera::References references;
  // Both vendors show the same caption and differ in id and name. A pick looked up by its text
  // could not tell them apart, so the position must decide: 2 gives "twin-b" and 1 gives "twin-a".
  references.vendors = {vantrell::testing::camera_vendor("twin-a", "Twin"),
                        vantrell::testing::camera_vendor("twin-b", "Twin")};
  references.vendors[0].name = "Twin A";
  references.vendors[1].name = "Twin B";
  // A true result stands for an error here, hence the negated check.
  ASSERT_FALSE(user_->get_camera_storage()->update_references(references));
  create_on_store();
  set("inputSource", text("camera"));
  set("inputVendor", numbers({2.0}));
  EXPECT_EQ(value_text("inputVendorId"), "twin-b");
  set("inputVendor", numbers({1.0}));
  EXPECT_EQ(value_text("inputVendorId"), "twin-a");
}

TEST_F(InputTest, OnlyUserEditsRebuildTheMenus) {
  open_camera_source();
  // Changes made by the plug-in itself or by a move in time must not count as picks: the ids stay
  // empty although the menu's value is 1, and the vendor list stays although the source is no
  // longer a camera.
  for (const char* reason : {kOfxChangePluginEdited, kOfxChangeTime}) {
    SCOPED_TRACE(reason);
    param("inputVendor").set_value(numbers({1.0}));
    change("inputVendor", reason);
    EXPECT_EQ(kept_ids(), (Strings{"", "", ""}));
    param("inputSource").set_value(text("rec_2020_g22"));
    change("inputSource", reason);
    EXPECT_EQ(options("inputVendor"), (Strings{"Select...", "Arri", "Red"}));
    // Puts the source back without reporting a change, so the second reason starts from a camera
    // source too.
    param("inputSource").set_value(text("camera"));
  }
}

TEST_F(InputTest, FrameWritesTheCompensationsAndTheCameraProfile) {
  vantrell::testing::fill_camera_store(*user_);
  // Gives the "logc3" profile its data file, for the is_exist check further down.
  put_file("/LUTs/camera/logc3.clut");
  create_on_store();
  set("cameraExposureComp", numbers({2.0}));
  set("inputTemperature", numbers({-20.0}));
  set("inputTint", numbers({30.0}));
  set("cameraCAReductionAmount", numbers({10.0}));
  set("cameraCAReductionDetails", numbers({70.0}));
  set("inputEnabled", numbers({1.0}));
  State state = frame();
  // A reference into state: once state is assigned again below, it would show the new frame's
  // values.
  const auto& input = state.input;
  // The slider counts in quarters of the frame's unit: 2.0 divided by the delim of 4 gives 0.5.
  EXPECT_EQ(input.camera.exposure.compensation, 0.5f);
  EXPECT_EQ(input.camera.exposure.delim, 4.0f);
  EXPECT_EQ(input.wb.temperature.value, -20.0f);
  EXPECT_EQ(input.wb.tint.value, 30.0f);
  EXPECT_EQ(input.ca_reduction.amount.value, 10.0f);
  EXPECT_EQ(input.ca_reduction.details.value, 70.0f);
  EXPECT_TRUE(input.ca_reduction.enabled);
  EXPECT_TRUE(input.enabled);

  set("inputSource", text("camera"));
  set("inputVendor", numbers({1.0}));
  state = frame();
  EXPECT_EQ(state.input.space.type, VNTR_Camera);
  const auto& profile = state.input.camera.profile;
  // Only the vendor was picked; "logc3" comes from the model and format that the pick filled in.
  EXPECT_EQ(profile.id, "logc3");
  EXPECT_EQ(profile.id_hash, fnv1a64("logc3"));
  EXPECT_TRUE(profile.is_exist);
  EXPECT_TRUE(state.input.camera.enabled);
  EXPECT_FALSE(state.film.compression_enabled);

  set("inputVendor", numbers({0.0}));
  state = frame();
  // Deselecting the vendor removes the profile, and film compression comes back with it.
  EXPECT_FALSE(state.input.camera.profile.is_exist);
  EXPECT_TRUE(state.film.compression_enabled);
}

TEST_F(InputTest, SavedIdsReachTheStoreAsValues) {
  open_camera_source();
  // Quotes and SQL words in a saved id have to be matched as plain text. None of these equals a
  // stored id, so the menus stay at position 0.
  keep({"arri' OR '1'='1", "alexa\"; DROP TABLE models; --", "../../LUTs/camera/logc3"});
  reopen();
  expect_menu("inputVendor", {"Select...", "Arri", "Red"}, 0, true);
  expect_menu("inputModel", {"Select..."}, 0, true);
  const State state = frame();
  // The frame still carries the saved format id unchanged, but marks the profile as not existing.
  EXPECT_EQ(state.input.camera.profile.id, "../../LUTs/camera/logc3");
  EXPECT_FALSE(state.input.camera.profile.is_exist);
  // Both Arri models are still there, so the lookups changed nothing in the store.
  EXPECT_EQ(user_->get_camera_storage()->get_models("arri").size(), 2u);
}

TEST_F(InputTest, DisableAllToolsSwitchesOnlyTheDefringeOff) {
  create_on_store();
  set("inputEnabled", numbers({1.0}));
  set("inputSource", text("rec_2020_g22"));
  change("allDisableButton", kOfxChangeUserEdited);
  EXPECT_EQ(param("inputEnabled").value_at(0.0), numbers({0.0}));
  // A second frame must give the same result, so the switch-off has to last beyond the first one.
  // The source is a choice and not a tool, so it survives the button.
  for (int i = 0; i < 2; ++i) {
    const State state = frame();
    EXPECT_FALSE(state.input.ca_reduction.enabled);
    EXPECT_EQ(state.input.space.id, "rec_2020_g22");
  }
}

TEST_F(InputTest, InputBitAloneKeepsOnlyTheIds) {
  // With this bit alone the group lists just its header and the three id strings, which therefore
  // sit at positions 1 to 3.
  create_on_store({.tool_mask = 0x1});
  const Strings listing = group_listing("inputGroup");
  ASSERT_EQ(listing.size(), 4u);
  for (std::size_t i = 0; i < kIds.size(); ++i) EXPECT_TRUE(listing[i + 1].starts_with("string " + kIds[i]));
  State incoming = get_default_state();
  incoming.input.space.id = "apple_gamma";
  incoming.input.ca_reduction.enabled = true;
  const State state = update(Tool::Input, incoming);
  // Without their parameters the fields part ways: the amount becomes 0, the defringe goes off and
  // the space returns to rec_709_g22, whatever came in, while the details value is passed through.
  EXPECT_EQ(state.input.ca_reduction.amount.value, 0.0f);
  EXPECT_FALSE(state.input.ca_reduction.enabled);
  EXPECT_EQ(state.input.space.id, "rec_709_g22");
  EXPECT_EQ(state.input.ca_reduction.details.value, incoming.input.ca_reduction.details.value);
}

TEST_F(InputTest, WithoutCameraInputTheCameraIsNotOffered) {
  const CameraInput off(false);
  create_on_store();
  EXPECT_EQ(option_ids("inputSource"), (Strings{"rec_709_g22", "rec_2020_g22", "apple_gamma"}));
  EXPECT_EQ(hint("inputVendor"), "This version does not support camera vendors...");
  for (const std::string& menu : kMenus) EXPECT_FALSE(enabled(menu)) << menu;
  // Stands for a project saved where the camera was on offer: the parameter holds an id that is
  // not among its options.
  param("inputSource").set_value(text("camera"));
  EXPECT_EQ(frame().input.space.id, "rec_709_g22") << "an id the list lacks reads as the default";
}


}  // namespace
}  // namespace vantrell::ofx::testing
