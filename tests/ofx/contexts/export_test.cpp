// The export context: its listing, the options a frame or a change of either option writes,
// the document the export button hands to Pernacle, and "Disable All Tools", which leaves it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "src/container/user.h"
#include "tests/companion/standin_record.h"
#include "tests/ofx/contexts/context_plugin.h"
#include "tests/support/temp_folder.h"

namespace vantrell::ofx::testing {
namespace {

using ExportTest = ContextTest;

// This bit is not part of 0x139BF, so the document test has to add it to that mask to get the
// export group.
constexpr std::uint32_t kExport = 0x20000;

TEST_F(ExportTest, ListsTheExportGroupWithOptionsThatDoNotEvaluate) {
  create({.tool_mask = kExport});
  // Adjacent raw literals join into one string per parameter, so the list has four entries. The
  // LUT size entry ends in a literal with the x delimiter because its text contains a closing
  // parenthesis followed by a quote, which would end a plain raw literal early.
  const std::vector<std::string> expected{
      R"(group exportGroup "Pernacle" short "Pernacle" long "Pernacle" hint "Pernacle Group" script "exportGroup" )"
      R"(enabled on open off)",
      R"(boolean exportDisableInputTransform "Disable Input Transform" default 0 short "Disable Input Transform" )"
      R"(long "Disable Input Transform" hint "" script "exportDisableInputTransform" evaluate off animates off )"
      R"(enabled on)",
      R"(choice sizeSelector "LUT Size" default 0 options [Small (17x17x17), Normal (33x33x33)] short "LUT Size" )"
      R"(long "LUT Size" hint "LUT Size\n\nSmall (17x17x17): Small (17x17x17)\nNormal (33x33x33): Normal )"
      R"x((33x33x33)" script "sizeSelector" evaluate off animates off enabled on)x",
      R"(pushbutton exportButton "Export LUT" short "Export LUT" long "Export LUT" hint "LUT includes all )"
      R"(currently enabled plugin settings (except Grain, Bloom, Halation and Vignette effects)." )"
      R"(script "exportButton" evaluate off enabled on)",
  };
  EXPECT_EQ(group_listing("exportGroup"), expected);
}

TEST_F(ExportTest, FramesAndOptionChangesWriteBothOptions) {
  create({.tool_mask = kExport});
  State state = frame();
  // With nothing set, index 0 gives resolution 0. The checkbox is inverted on its way into the
  // state: "Disable Input Transform" at 0 means camera_profile is true.
  EXPECT_EQ(state.export_options.options.resolution, 0);
  EXPECT_TRUE(state.export_options.enabled.camera_profile);
  // The rows build on each other, and the last two columns give both options after each step. Row
  // two, for example, changes only the checkbox and still expects resolution 1 from row one. Index
  // 4 in row four lies beyond the two listed sizes and is expected as 0. The reasons vary because
  // user, plug-in and time changes must all write the options.
  const struct {
    const char* name;
    double value;
    const char* reason;
    std::int32_t resolution;
    bool camera_profile;
  } changes[] = {
      {"sizeSelector", 1, kOfxChangeUserEdited, 1, true},
      {"exportDisableInputTransform", 1, kOfxChangePluginEdited, 1, false},
      {"sizeSelector", 0, kOfxChangeTime, 0, false},
      {"sizeSelector", 4, kOfxChangeUserEdited, 0, false},
      {"exportDisableInputTransform", 0, kOfxChangeUserEdited, 0, true},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
    // The value and the change action are sent separately so that each row can give its own
    // reason.
    instance->param(c.name)->set_value(numbers({c.value}));
    change(c.name, c.reason);
    // Read from the core before any frame is made, so it shows what the change action wrote by
    // itself; the frame further down must then agree with it.
    state = core().current_state();
    EXPECT_EQ(state.export_options.options.resolution, c.resolution);
    EXPECT_EQ(state.export_options.enabled.camera_profile, c.camera_profile);
    EXPECT_EQ(frame().export_options.options.resolution, c.resolution);
  }
}

TEST_F(ExportTest, DisableAllToolsLeavesTheOptions) {
  create({.tool_mask = kExport});
  set("sizeSelector", numbers({1.0}));
  set("exportDisableInputTransform", numbers({1.0}));
  // The button must not touch either option, so the checkbox stays at 1 and the frame still has
  // resolution 1 with camera_profile off.
  change("allDisableButton", kOfxChangeUserEdited);
  EXPECT_EQ(instance->param("exportDisableInputTransform")->value_at(0.0), numbers({1.0}));
  const State state = frame();
  EXPECT_EQ(state.export_options.options.resolution, 1);
  EXPECT_FALSE(state.export_options.enabled.camera_profile);
}

// Pernacle is the stand-in of a bundle, which records the document it was given.
class ExportDocumentTest : public ContextTest {
 protected:
  // The environment is prepared here because each test calls create itself afterwards. The record
  // path, the bundle path and the temporary folder are process-wide variables, which TearDown has
  // to remove again.
  void SetUp() override {
    ContextTest::SetUp();
    ::setenv(kStandinRecordVariable, record_.c_str(), 1);
    ::setenv("VANTRELL_BUNDLE_PATH", VANTRELL_LAUNCH_BUNDLE, 1);
    ::setenv("TMPDIR", (folder_ / "temp").c_str(), 1);
    auto opened = platform::User::open("com.test.export", {.root_path = folder_ / "root", .test_mode = false});
    // A fatal failure here returns before the result is dereferenced, and gtest then skips the
    // test body but still runs TearDown.
    ASSERT_TRUE(opened) << opened.error().message();
    user_ = *opened;
  }
  // The base class tears down first, while the variables are still set. Removing them afterwards
  // keeps later tests in the same process from inheriting these paths.
  void TearDown() override {
    ContextTest::TearDown();
    for (const char* name : {kStandinRecordVariable, "VANTRELL_BUNDLE_PATH", "TMPDIR"}) ::unsetenv(name);
  }

  static constexpr const char* kStandinRecordVariable = vantrell::testing::kStandinRecord;
  vantrell::testing::TempFolder folder_;
  // Built from folder_, so it must stay declared after it: members are initialised in declaration
  // order. The same order means user_ is released before the folder object is destroyed.
  const std::string record_ = folder_ / "record.jsonl";
  std::shared_ptr<platform::User> user_;
};

TEST_F(ExportDocumentTest, ASizeChosenAndExportedWithNoRenderBetweenReachesTheDocument) {
  create({.tool_mask = 0x139BF | kExport, .container = user_});
  set("sizeSelector", numbers({1.0}));
  // No frame is requested between choosing the size and pressing the button, so resolution 1 can
  // reach the document only through the change action.
  change("exportButton", kOfxChangeUserEdited);
  const auto runs = vantrell::testing::read_standin_records(record_);
  // Exactly one launch is expected, and the assertion also guards the access to runs[0] below.
  ASSERT_EQ(runs.size(), 1u);
  // The record holds the document as a string inside its own JSON, so it has to be parsed a second
  // time.
  const auto document = nlohmann::json::parse(runs[0]["state_file"]["content"].get<std::string>());
  EXPECT_EQ(document["state"]["export_options"]["options.resolution"], 1) << document.dump();
  EXPECT_EQ(document["state"]["export_options"]["enabled.camera_profile"], true);
  EXPECT_TRUE(host.messages().empty());
}

}  // namespace
}  // namespace vantrell::ofx::testing
