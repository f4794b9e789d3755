// Kavrinor and Pernacle started from a bundle whose programs are the stand-in.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ofx/companion_launch.h"
#include "profiles/camera_profile_cache.h"
#include "profiles/film_profile_cache.h"
#include "profiles/state_document.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"
#include "tests/companion/standin_record.h"
#include "tests/support/recording_fixture.h"
#include "tests/support/temp_folder.h"

namespace vantrell::ofx {
namespace {

using nlohmann::json;
using Message = std::tuple<std::string, std::string, std::string>;

// The low byte BF is 1011 1111, so bit 0x40 is clear. The Kavrinor test sets it with kToolMask |
// 0x40, which gives 0x139FF, and then expects no --disable-print-media.
constexpr std::int32_t kToolMask = 0x139BF;
const std::string kBundle = VANTRELL_LAUNCH_BUNDLE;
const std::string kContainerId = "com.test.launch";

class CompanionLaunchTest : public testing::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    ::unsetenv("QT_SCALE_FACTOR");
    ::unsetenv("VANTRELL_TEST_MODE_PROFILES");
    ::unsetenv(testing::kStandinSleepMs);
    ::setenv(testing::kStandinRecord, record_.c_str(), 1);
    auto opened = platform::User::open(kContainerId, {.root_path = folder_ / "root", .test_mode = false});
    ASSERT_TRUE(opened) << opened.error().message();
    user_ = *opened;
  }
  void TearDown() override {
    ::unsetenv(testing::kStandinRecord);
    ::unsetenv(testing::kStandinSleepMs);
    ::unsetenv("VANTRELL_TEST_MODE_PROFILES");
    // The environment belongs to the whole process, so what a test has set is removed before the
    // next one runs.
    RecordingTest::TearDown();
  }

  // The callback captures this fixture, so a launch made from the setup must not outlive it. The
  // lock allows for messages that come from another thread.
  CompanionSetup setup(const std::string& bundle = kBundle, std::int32_t tool_mask = kToolMask) {
    return {bundle, temp_, user_, tool_mask, "Vantrell Nimbra 7.4.1",
            [this](const std::string& type, const std::string& id, const std::string& text) {
              const std::lock_guard lock(messages_mutex_);
              messages_.emplace_back(type, id, text);
            }};
  }

  // A bundle whose programs are readable but not executable copies of the stand-in.
  std::string unstartable_bundle() const {
    // The programs exist here but can't be executed, which takes a launch past the missing-program
    // case and into a failed start.
    const std::string apps = folder_ / "unstartable.ofx.bundle/Contents/apps";
    std::filesystem::create_directories(apps);
    for (const char* name : {"Kavrinor", "Pernacle"}) {
      std::filesystem::copy_file(VANTRELL_STANDIN, apps + "/" + name);
      std::filesystem::permissions(apps + "/" + name, std::filesystem::perms(0644));
    }
    return folder_ / "unstartable.ofx.bundle";
  }

  // No message when expected is empty; else one error message whose identifier is its text
  // and whose text is expected, whole or as its beginning.
  void expect_message(const std::string& expected, bool whole) const {
    if (expected.empty()) {
      EXPECT_TRUE(messages_.empty());
      return;
    }
    // Exactly one message is required, so a failure reported twice fails as well; the ASSERT also
    // guards the access to the first element.
    ASSERT_EQ(messages_.size(), 1u);
    const auto& [type, id, text] = messages_[0];
    EXPECT_EQ(type, "OfxMessageError");
    EXPECT_EQ(id, text);
    // The beginning is enough where the rest of the text is not fixed by the test. substr stops at
    // the end of a shorter text, which then simply compares unequal.
    EXPECT_EQ(whole ? text : text.substr(0, expected.size()), expected);
  }

  std::vector<json> records() const { return testing::read_standin_records(record_); }

  static std::vector<std::string> argv_of(const json& record) {
    return record["argv"].get<std::vector<std::string>>();
  }

  // For example, "Kavrinor: ", "Unknown error" and "/b/K" give "Kavrinor: Unknown error", a space,
  // two line breaks, "Vantrell installation path: /b/K", a space and two line breaks.
  static std::string composed(const std::string& label, const std::string& text, const std::string& program) {
    return label + text + " \n\nVantrell installation path: " + program + " \n\n";
  }

  // Writes the state with the same function and user that the comparison counts on, so the content
  // handed to Pernacle can be compared as text.
  std::string document_of(const State& state) const {
    std::ostringstream text;
    EXPECT_FALSE(write_state_json(state, text, user_));
    return text.str();
  }

  // The files in the temporary folder.
  std::vector<std::string> temp_files() const {
    std::vector<std::string> files;
    // A launch that gave up early may not have created the folder, and directory_iterator would
    // throw on a missing one.
    if (!std::filesystem::is_directory(temp_)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(temp_)) files.push_back(entry.path());
    return files;
  }

  // The order of these members matters: the two paths below are built from this folder, and
  // members are initialized in the order of their declaration.
  testing::TempFolder folder_;
  const std::string record_ = folder_ / "record.jsonl";
  const std::string temp_ = folder_ / "temp/export";
  std::shared_ptr<platform::User> user_;
  std::mutex messages_mutex_;
  std::vector<Message> messages_;
};

TEST_F(CompanionLaunchTest, KavrinorsOptionsFollowTheTestModeAndThePrintMediaBit) {
  const struct {
    bool test_mode;
    std::int32_t tool_mask;
    std::vector<std::string> tail;
  } cases[] = {
      {false, kToolMask, {"--disable-print-media"}},
      {true, kToolMask, {"--published-mode", "--disable-print-media"}},
      {false, kToolMask | 0x40, {}},
      {true, kToolMask | 0x40, {"--published-mode"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.test_mode << " " << c.tool_mask);
    // Each round has to start without a record, or the count of one run below would include the
    // rounds before.
    std::filesystem::remove(record_);
    // The fixture opened its user with test_mode false, so --published-mode in this test follows
    // the variable and not the user.
    if (c.test_mode) ::setenv("VANTRELL_TEST_MODE_PROFILES", "", 1);
    else ::unsetenv("VANTRELL_TEST_MODE_PROFILES");
    CompanionLaunch(setup(kBundle, c.tool_mask)).open_kavrinor();

    std::vector<std::string> expected{kBundle + "/Contents/apps/Kavrinor", "--container", kContainerId,
                                      "--title", "Vantrell Nimbra 7.4.1", "--scale-mode-off"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    // Reading the record at once requires that open_kavrinor has waited for the program to end.
    const auto runs = records();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(argv_of(runs[0]), expected);
    EXPECT_EQ(runs[0]["qt_scale_factor"], "1");
  }
  // The scale factor is for the child alone: each run saw "1", yet this process has no such
  // variable afterwards.
  EXPECT_EQ(::getenv("QT_SCALE_FACTOR"), nullptr);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CompanionLaunchTest, KavrinorClearsTheProfileCachesOnceItEndedOrFailedToStart) {
  const Bytes key(32, 9);
  const std::string camera_file = folder_ / "camera.clut", film_file = folder_ / "film.mlut";
  const Bytes lut = profile_writer::encode_lut_image(profile_writer::identity_cube(2));
  profile_writer::write_profile_file(camera_file, profile_writer::make_clut_bytes({{"nsid", "c"}}, lut, key));
  profile_writer::write_profile_file(film_file, profile_writer::make_mlut_bytes({{"nsid", "f"}}, {lut}, key));
  std::filesystem::create_directories(folder_ / "cache");
  // Both lambdas repeat one request with the same arguments, so an equal result means that the
  // entry came from the cache and a different one that it was loaded again.
  const auto camera = [&] {
    return impl::camera_profile_cache::instance().get(queue_, camera_file, "", key, StreamSpace{}, 2);
  };
  const auto film = [&] {
    return impl::film_profile_cache::instance().get(queue_, film_file, folder_ / "cache", key, StreamSpace{}, 2);
  };

  const std::string unstartable = unstartable_bundle();
  // The caches are cleared after a run and also after a start that failed, because the program was
  // there. Only a missing program leaves them alone.
  const struct {
    const char* name;
    std::string bundle;
    bool cleared;
    std::string message_start;
  } cases[] = {
      {"started", kBundle, true, ""},
      {"not startable", unstartable, true, "Kavrinor: Vantrell error: CreateProcess failed for " + unstartable},
      {"missing", folder_ / "empty.ofx.bundle", false,
       composed("Kavrinor: ", "Unknown error", folder_ / "empty.ofx.bundle/Contents/apps/Kavrinor")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    const auto cached_camera = camera();
    const auto cached_film = film();
    ASSERT_TRUE(cached_camera && cached_film);
    // The repeated requests prove that the caches hold the entries before the launch. Without
    // this, a difference afterwards would say nothing about clearing.
    ASSERT_EQ(camera(), cached_camera);
    ASSERT_EQ(film(), cached_film);

    CompanionLaunch(setup(c.bundle)).open_kavrinor();
    EXPECT_EQ(camera() != cached_camera, c.cleared);
    EXPECT_EQ(film() != cached_film, c.cleared);
    expect_message(c.message_start, false);
  }
  // The record is not removed between the rounds, so one entry in total shows that only the
  // "started" case ran a program.
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(CompanionLaunchTest, PernacleReadsTheStateFileThatIsGoneAfterwards) {
  State state;
  // Gives the state a value of its own to carry into the document that Pernacle receives.
  state.grain_options.amount.value = 33.0f;
  ::setenv(testing::kStandinSleepMs, "50", 1);
  CompanionLaunch(setup()).open_pernacle(state);

  expect_message("", true);
  const auto runs = records();
  ASSERT_EQ(runs.size(), 1u);
  const auto argv = argv_of(runs[0]);
  // Checked before the access below: counting from 0 for the program, the state file's path is
  // argument 10 and --scale-mode-off is argument 11.
  ASSERT_EQ(argv.size(), 12u);
  // The file name has a varying part, so it is taken from the arguments, put back into the
  // expected list and then checked by pattern.
  const std::string file = argv[10];
  EXPECT_EQ(argv, (std::vector<std::string>{kBundle + "/Contents/apps/Pernacle", "-c", kContainerId, "--title",
                                            "Vantrell Pernacle", "--gpu-lib-path", "", "--installation-path",
                                            kBundle, "--profile-state-file", file, "--scale-mode-off"}));
  EXPECT_EQ(std::filesystem::path(file).parent_path(), temp_);
  // The name is the container id, a number and six letters or digits, as in
  // com.test.launch_123_aB3dE9.zqpreset.
  EXPECT_TRUE(std::regex_match(std::filesystem::path(file).filename().string(),
                               std::regex(R"(com\.test\.launch_[0-9]+_[A-Za-z0-9]{6}\.zqpreset)")))
      << file;
  ASSERT_TRUE(runs[0]["state_file"].is_object());
  // The mode is recorded as a plain number, so octal 0600 is 384 in the record: the owner may read
  // and write, nobody else may do anything.
  EXPECT_EQ(runs[0]["state_file"]["mode"], 0600);
  const std::string content = runs[0]["state_file"]["content"];
  EXPECT_EQ(content, document_of(state));
  EXPECT_TRUE(json::parse(content).contains("state"));
  EXPECT_EQ(runs[0]["qt_scale_factor"], "1");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(::getenv("QT_SCALE_FACTOR"), nullptr);
}

TEST_F(CompanionLaunchTest, FailuresAreReportedOnceAndLeaveNoFile) {
  const std::string plain_file = folder_ / "plain";
  // A folder can't be created below a regular file. The system then answers "Not a directory",
  // which is the text expected in the case that uses this path.
  std::ofstream(plain_file) << "x";
  const std::string unstartable = unstartable_bundle();
  const std::string empty = folder_ / "empty.ofx.bundle";
  const std::string pernacle = kBundle + "/Contents/apps/Pernacle";
  // A missing container is silent for Kavrinor but is reported for Pernacle. In the last case the
  // text goes on with the rest of the command line, so only its beginning is compared.
  const struct {
    const char* name;
    bool pernacle;
    std::string bundle;
    bool container;
    std::string temp;
    std::string message;  // empty: no message
    bool whole;           // the whole message, else its beginning
  } cases[] = {
      {"Kavrinor missing", false, empty, true, temp_,
       composed("Kavrinor: ", "Unknown error", empty + "/Contents/apps/Kavrinor"), true},
      {"Kavrinor without container", false, kBundle, false, temp_, "", true},
      {"Pernacle missing", true, empty, true, temp_,
       composed("Pernacle: ", "Unknown error", empty + "/Contents/apps/Pernacle"), true},
      {"Pernacle without container", true, kBundle, false, temp_,
       composed("Pernacle: ", "user container error", pernacle), true},
      {"folder below a file", true, kBundle, true, plain_file + "/temp",
       composed("Pernacle: ", "Not a directory", pernacle), true},
      {"Pernacle not startable", true, unstartable, true, temp_,
       "Pernacle: Vantrell error: CreateProcess failed for " + unstartable + "/Contents/apps/Pernacle \"-c\"", false},
  };
  const State state;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    // The setup is changed before the launch takes it over, because it is moved into the launch
    // and is not used after that.
    auto s = setup(c.bundle);
    if (!c.container) s.container = nullptr;
    s.temp_folder = c.temp;
    const CompanionLaunch launch(std::move(s));
    c.pernacle ? launch.open_pernacle(state) : launch.open_kavrinor();

    expect_message(c.message, c.whole);
    // The cases without a container use a bundle that can start, so an empty record shows that the
    // launch gave up before running the program.
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(temp_files().empty());
  }
}

TEST(CompanionLaunchConcurrencyTest, TwoExportsAtOnceHaveAFileEach) {
  testing::TempFolder folder;
  const std::string record = folder / "record.jsonl";
  ::setenv(testing::kStandinRecord, record.c_str(), 1);
  ::setenv(testing::kStandinSleepMs, "300", 1);
  auto user = platform::User::open(kContainerId, {.root_path = folder / "root", .test_mode = false});
  ASSERT_TRUE(user);
  std::mutex mutex;
  std::vector<std::string> messages;
  const CompanionSetup setup{kBundle, folder / "temp", *user, kToolMask, "Vantrell Nimbra 7.4.1",
                             [&](const std::string&, const std::string&, const std::string& text) {
                               // Both launches share this callback and may call it from their own
                               // threads.
                               const std::lock_guard lock(mutex);
                               messages.push_back(text);
                             }};
  State states[2];
  states[0].grain_options.amount.value = 10.0f;
  states[1].grain_options.amount.value = 90.0f;
  std::set<std::string> documents;
  for (const State& state : states) {
    std::ostringstream text;
    ASSERT_FALSE(write_state_json(state, text, *user));
    documents.insert(text.str());
  }
  // The two documents must differ, or the comparison below could not tell whether each program got
  // its own state.
  ASSERT_EQ(documents.size(), 2u);

  // The environment is set before the threads start and cleared after both are joined, since
  // changing it while another thread reads it is not thread-safe.
  std::thread first([&] { CompanionLaunch(setup).open_pernacle(states[0]); });
  std::thread second([&] { CompanionLaunch(setup).open_pernacle(states[1]); });
  first.join();
  second.join();
  ::unsetenv(testing::kStandinRecord);
  ::unsetenv(testing::kStandinSleepMs);

  EXPECT_TRUE(messages.empty());
  const auto runs = testing::read_standin_records(record);
  ASSERT_EQ(runs.size(), 2u);
  std::set<std::string> files, received;
  for (const auto& run : runs) {
    files.insert(run["argv"][10].get<std::string>());
    ASSERT_TRUE(run["state_file"].is_object());
    received.insert(run["state_file"]["content"].get<std::string>());
  }
  // Two different paths show that the exports did not share a file, although container and folder
  // are the same.
  EXPECT_EQ(files.size(), 2u);
  // Sets are compared because either program may write its record first. If one state had reached
  // both programs, this set would hold one document instead of two.
  EXPECT_EQ(received, documents);
  for (const auto& file : files) EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace vantrell::ofx
