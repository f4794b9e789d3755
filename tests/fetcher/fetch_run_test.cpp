// Whole runs of the state machine in vantrell-fetch-run, each its own process started with
// posix_spawn, against the fake service of this process over HTTPS.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "common/private_files.h"
#include "crypto/md5.h"
#include "src/profile_files/payload_key.h"
#include "src/profile_files/writer/profile_writer.h"
#include "tests/fetcher/service_state_fixture.h"
#include "tests/network/bundle_fixture.h"
#include "tests/network/child_process.h"
#include "tests/network/fake_service/zip_writer.h"
#include "tests/network/manager_fixture.h"
#include "tests/support/sql_fixture.h"

namespace vantrell::platform::fetcher::testing {
namespace {

namespace fs = std::filesystem;
using fake_service::Answer;
using fake_service::FileAnswer;
using network::testing::ProgramRun;
using namespace std::chrono_literals;

// The same key builds the test profiles here and reaches the driver through the environment in
// SetUp, so both processes work with one key.
const Bytes kKey = vantrell::testing::test_key(5);

// Digest of bytes held in memory, for comparing a side file with a version that may no longer be
// on disk.
std::string digest(const std::string& bytes) {
  return md5_hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// A file that can't be opened gives an empty string, so a comparison with real profile bytes also
// fails when the file is missing.
std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// One profile of a run: its kind, id, the listed revision of its new version and both
// versions' bytes.
struct Profile {
  // Also builds the service method name in list() and the folder name in bundle_of(), so the
  // spelling matters.
  std::string kind;  // "film", "print" or "camera"
  std::string id;
  std::int32_t new_revision;
  std::string old_bytes{}, new_bytes{};
};

// The fake service signing in with "token-1"; profiles listed, served and stored.
class FetchRunTest : public ServiceStateTest {
 protected:
  // The base class must run first: it opens the container and creates the service that
  // sign_in_answers() scripts. The variables have to be set before start() launches the driver.
  void SetUp() override {
    ServiceStateTest::SetUp();
    env_.set(kProfileKeyVariable, network::testing::hex(kKey));
    env_.set("TEMP", folder_.path());
    sign_in_answers();
  }
  // Runs before the fixture's members are destroyed, so the child is handled while the service and
  // the temporary folder still exist.
  void TearDown() override { run_.stop(); }

  // The driver's exit status (-1: still running at the limit, then killed); its lines in lines_.
  int run(int mask = 7, std::chrono::milliseconds limit = 30s) {
    start(mask);
    // The default 30 s is longer than the driver's own 25 s limit, so a run that stalls normally
    // ends by itself with status 2 and its output can still be read.
    const int status = run_.wait_exit(limit);
    read_lines();
    return status;
  }
  // Launches the driver without waiting, so that a test can kill it midway; run() adds the waiting
  // and reading.
  void start(int mask = 7) {
    // A new number for each start keeps the output of several runs in one test apart: run-1.txt,
    // run-2.txt and so on.
    output_ = folder_ / ("run-" + std::to_string(++runs_) + ".txt");
    ASSERT_TRUE(run_.start({"--container", kContainerId, "--mask", std::to_string(mask), "--time-limit", "25"},
                           output_));
  }
  void read_lines() {
    std::ifstream in(output_);
    // Lines of an earlier run must not satisfy the checks of this one.
    lines_.clear();
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
  }
  // Compares beginnings of lines: "error" finds an error of any code, and "action 2 8 1" would
  // also accept a value of 10.
  bool has(const std::string& prefix) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  std::string dump() const { return ::testing::PrintToString(lines_); }

  // The absolute form is for opening the file; the relative form is what store_old() puts in the
  // row's local_path.
  std::string path_of(const Profile& p, bool relative = false) const {
    const User& user = *container_.user;
    return p.kind == "film" ? user.get_film_file_path(p.id, relative)
           : p.kind == "print" ? user.get_print_file_path(p.id, relative)
                               : user.get_camera_file_path(p.id, relative);
  }
  // The stored revision of the profile, 0 without a row.
  std::int32_t stored_revision(const Profile& p) const {
    // Reads the container's storage directly from this process, so the result is what the driver
    // left there and not what it reported.
    const User& user = *container_.user;
    if (p.kind == "camera") {
      const auto row = user.get_camera_storage()->get_profile(p.id, -1);
      return row ? row->revision : 0;
    }
    const auto row = (p.kind == "film" ? user.get_film_storage() : user.get_print_storage())->get_profile(p.id, -1);
    return row ? row->revision : 0;
  }
  // The profile's file, side file and row at revision 1 with its old bytes.
  void store_old(const Profile& p) {
    const std::string path = path_of(p);
    fs::create_directories(fs::path(path).parent_path());
    profile_writer::write_profile_file(path, {p.old_bytes.begin(), p.old_bytes.end()});
    // The digest is taken from the file as written and stored without a line end, since the checks
    // compare the side file's whole text.
    std::ofstream(path + ".md5", std::ios::trunc) << *md5_file_hex(path);
    const User& user = *container_.user;
    // Takes the row by value and generically, because camera rows and film or print rows are
    // different types that share these fields.
    const auto old_row = [&](auto row, const std::string& caption) {
      row.id = p.id;
      row.caption = caption;
      row.revision = 1;
      row.is_published = true;
      row.local_path = path_of(p, true);
      return row;
    };
    // update_profile returns an error value, so false means the row was stored.
    if (p.kind == "camera") {
      ASSERT_FALSE(user.get_camera_storage()->update_profile(old_row(vantrell::camera::ProfileInfo{}, "Cam " + p.id)));
    } else {
      const auto store = p.kind == "film" ? user.get_film_storage() : user.get_print_storage();
      ASSERT_FALSE(store->update_profile(old_row(common::profile::ProfileInfo{}, "caption " + p.id), true));
    }
  }

  // Lists the profiles' new versions, each served by the fake service with the answer's
  // pacing; the kinds without a profile list nothing.
  void list(const std::vector<Profile>& profiles, FileAnswer pacing = {}) {
    // Starting with three empty arrays gets a list answer scripted for each kind, including those
    // without a profile; the service answers nothing that is not scripted.
    std::map<std::string, nlohmann::json> lists = {
        {"film", nlohmann::json::array()}, {"print", nlohmann::json::array()}, {"camera", nlohmann::json::array()}};
    for (const Profile& p : profiles) {
      // A copy for each profile: the status and pacing stay as given while the bytes are replaced.
      FileAnswer answer = pacing;
      answer.bytes = p.new_bytes;
      const std::string url = service_->serve_file(p.id, answer);
      if (p.kind == "camera") {
        lists[p.kind].push_back({{"id", p.id}, {"caption", "Cam " + p.id}, {"vendor_id", "v"}, {"model_id", "m"},
                                 {"format_id", p.id}, {"revision", p.new_revision}, {"url", url},
                                 {"file_size", p.new_bytes.size()}, {"is_published", true},
                                 {"is_video_enabled", true}});
      } else {
        network::testing::Listed listed(p.id, p.new_revision);
        listed.url = url;
        // The size comes from the bytes actually served, so a test that corrupts new_bytes
        // beforehand still lists a matching size.
        listed.file_size = p.new_bytes.size();
        lists[p.kind].push_back(listed.json());
      }
    }
    for (const auto& [kind, entries] : lists) service_->script("get-" + kind + "-profile-list", Answer::result(entries));
  }

  // Without an address the stored setting is left as it is, not cleared, so a test that needs it
  // unset must call this before any call that gives one. The settings must be in the container
  // before the driver starts.
  void bundle_mode(const std::optional<nlohmann::json>& rest_url) {
    User& user = *container_.user;
    ASSERT_FALSE(user.set_setting(2, kDownloadModeKey));
    if (rest_url) {
      ASSERT_FALSE(user.set_setting(*rest_url, kRestUrlKey));
    }
  }
  // Changes the mode alone; an address stored by bundle_mode() stays.
  void sign_in_mode() { ASSERT_FALSE(container_.user->set_setting(0, kDownloadModeKey)); }

  // The bundle of the profiles' new versions.
  static std::string bundle_of(const std::vector<Profile>& profiles) {
    std::map<std::string, std::string> files;
    for (const Profile& p : profiles) {
      // For example "film/f1.mlut", "print/p1.mlut" and "camera/v-m-c1.clut".
      files[p.kind + "/" + p.id + (p.kind == "camera" ? ".clut" : ".mlut")] = p.new_bytes;
    }
    files["references.json"] = R"({"camera_vendors":[{"id":"v","name":"V"}],"camera_models":[],"camera_formats":[]})";
    return fake_service::make_zip(network::testing::layout(files));
  }

  // Two films, a print and a camera with old and new versions; the bundle's files give the
  // revisions the new versions list.
  static std::vector<Profile> four_profiles() {
    std::vector<Profile> profiles = {{"film", "f1", 2}, {"film", "f2", 2}, {"print", "p1", 2}, {"camera", "v-m-c1", 3}};
    for (Profile& p : profiles) {
      // Film and print profiles share one file builder; cameras have their own.
      for (std::string* bytes : {&p.old_bytes, &p.new_bytes}) {
        *bytes = p.kind == "camera" ? network::testing::camera_file(kKey, p.id)
                                    : network::testing::film_file(kKey, p.id, 1);
      }
    }
    return profiles;
  }

  void expect_side_files_hold_digests(const std::vector<Profile>& profiles) {
    for (const Profile& p : profiles) {
      const std::string path = path_of(p);
      // Stops at the first missing file, before the digest below is dereferenced.
      ASSERT_TRUE(fs::exists(path)) << path;
      EXPECT_EQ(read_text(path + ".md5"), *md5_file_hex(path)) << path;
    }
  }

  std::string output_;
  int runs_ = 0;
  std::vector<std::string> lines_;
  ProgramRun run_{VANTRELL_FETCH_RUN};
};

TEST_F(FetchRunTest, AllGoodLeavesSideFilesAndTheListedRows) {
  const auto profiles = four_profiles();
  list(profiles);
  ASSERT_EQ(run(), 0) << dump();
  // The last number counts the verified profiles: two films, one print and one camera.
  for (const char* end : {"action 2 8 2", "action 2 9 1", "action 2 10 1"}) {
    EXPECT_TRUE(has(end)) << end << " " << dump();
  }
  EXPECT_TRUE(has("report camera 1 v-m-c1 Cam v-m-c1")) << dump();
  EXPECT_TRUE(has("progress film 100")) << dump();
  expect_side_files_hold_digests(profiles);
  for (const Profile& p : profiles) {
    EXPECT_EQ(read_text(path_of(p)), p.new_bytes) << p.id;
    EXPECT_EQ(stored_revision(p), p.new_revision) << p.id;
  }
  EXPECT_FALSE(has("error")) << dump();
}

TEST_F(FetchRunTest, AMissingResourceFailsItsFetchAndTheKindIsStillVerified) {
  auto profiles = four_profiles();
  profiles.resize(1);
  profiles.push_back({"camera", "v-m-c2", 3, "", network::testing::camera_file(kKey, "v-m-c2")});
  list(profiles);
  // Must come after list(), which serves good bytes under the same id.
  service_->serve_file("v-m-c2", FileAnswer{404, "gone"});
  // Mask 5 is films (1) plus cameras (4), so the driver does not wait for print media.
  ASSERT_EQ(run(5), 0) << dump();
  EXPECT_TRUE(has("error 403")) << dump();
  EXPECT_TRUE(has("action 3 7 0")) << dump();
  EXPECT_TRUE(has("action 2 8 1")) << dump();
  // The camera verification still finishes, with a count of 0, and that event lets the driver end
  // with status 0.
  EXPECT_TRUE(has("action 2 10 0")) << dump();
  EXPECT_FALSE(fs::exists(path_of(profiles[1])));
}

TEST_F(FetchRunTest, ACorruptFileIsDeletedAndReported) {
  auto profiles = four_profiles();
  profiles.resize(2);
  // The length is kept, so the file matches its listed size and the damage has to be found by its
  // content.
  profiles[1].new_bytes = std::string(profiles[1].new_bytes.size(), 'x');
  list(profiles);
  ASSERT_EQ(run(1), 0) << dump();
  EXPECT_TRUE(has("error 605 Vantrell error: 1 Film Profiles could not be verified")) << dump();
  // A failed verification is also a last event for the driver, which is why the run above ends
  // with 0 and not at the time limit.
  EXPECT_TRUE(has("action 3 8 0")) << dump();
  EXPECT_FALSE(fs::exists(path_of(profiles[1])));
  expect_side_files_hold_digests({profiles[0]});
}

TEST_F(FetchRunTest, ASideFileThatDoesNotMatchIsRewritten) {
  auto profiles = four_profiles();
  profiles.resize(1);
  // The listed revision equals the stored row's, so there is nothing to download; the empty
  // request list below confirms it.
  profiles[0].new_revision = 1;
  store_old(profiles[0]);
  profiles[0].new_bytes = profiles[0].old_bytes;
  // As long as a real digest but with the wrong value, so checking the length alone would not
  // notice it.
  std::ofstream(path_of(profiles[0]) + ".md5", std::ios::trunc) << std::string(32, '0');
  list(profiles);
  ASSERT_EQ(run(1), 0) << dump();
  EXPECT_TRUE(has("action 2 8 1")) << dump();
  EXPECT_TRUE(service_->file_requests().empty());
  expect_side_files_hold_digests(profiles);
}

TEST_F(FetchRunTest, BundleInstallsAndVerifiesTheThreeKinds) {
  const auto profiles = four_profiles();
  bundle_mode(service_->bundle_base_url());
  service_->serve_bundle({FileAnswer{200, bundle_of(profiles)}, false});
  // The mask names films alone, yet the driver waits for the three kinds once it sees the bundle
  // download start, so the camera's last event is in the output.
  ASSERT_EQ(run(1), 0) << dump();
  EXPECT_TRUE(has("url: " + service_->bundle_base_url())) << dump();
  EXPECT_TRUE(has("Completed with: ")) << dump();
  EXPECT_TRUE(has("Updated container")) << dump();
  for (const char* posted : {"action 1 8 2", "action 1 9 1", "action 1 10 1", "action 2 10 1"}) {
    EXPECT_TRUE(has(posted)) << posted << " " << dump();
  }
  EXPECT_TRUE(has("progress bundle 100")) << dump();
  expect_side_files_hold_digests(profiles);
}

TEST_F(FetchRunTest, BundleErrorsEndTheRunWithoutAVerification) {
  struct Case {
    std::string name;
    std::optional<nlohmann::json> rest_url;
    std::string error;
  };
  // The order matters: the first case needs the address still unset, and the second one stores it
  // for good.
  const std::vector<Case> cases = {
      {"no address", std::nullopt, "error 602 Profiles bundle address is not set"},
      {"forbidden", service_->bundle_base_url(), "error 403 403 forbidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bundle_mode(c.rest_url);
    service_->serve_bundle({FileAnswer{403, "no"}, false});
    // Status 0 here comes from the driver's rule that an error after the bundle download began,
    // and before a verification, ends the run.
    ASSERT_EQ(run(), 0) << dump();
    EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(), [](const std::string& l) { return l.rfind("error", 0) == 0; }),
              1) << dump();
    EXPECT_TRUE(has(c.error)) << dump();
    EXPECT_FALSE(has("action 1 8")) << dump();
  }
}

// Sign-in and bundle runs in turn over old versions, killed at seeded moments: every file,
// side file and row is whole; a run to the end then verifies everything.
TEST_F(FetchRunTest, KilledRunsLeaveWholeVersions) {
  std::mt19937 random = network::testing::seeded_random();
  const auto profiles = four_profiles();
  // About a second for each file of 3 KB, and for the bundle.
  list(profiles, FileAnswer{200, "", 0, std::string::npos, 64, 20});
  service_->serve_bundle({FileAnswer{200, bundle_of(profiles), 0, std::string::npos, 96, 20}, false});
  // The range in milliseconds reaches past the second or so that one file takes, so a kill can
  // fall before, during or after a transfer.
  std::uniform_int_distribution<int> moment(0, 2000);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    // Puts revision 1 back each round; otherwise a round that got far enough would leave the next
    // one nothing to replace.
    for (const Profile& p : profiles) store_old(p);
    if (i % 2 == 0) {
      sign_in_mode();
    } else {
      bundle_mode(service_->bundle_base_url());
    }
    start();
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    run_.kill();
    const int status = run_.wait_exit(10s);
    // Status 0 is accepted because the driver may finish before the kill reaches it.
    EXPECT_TRUE(status == -2 || status == 0) << status;
    for (const Profile& p : profiles) {
      const std::string path = path_of(p);
      const std::string bytes = read_text(path);
      // A missing file reads as empty and matches neither version, so this also requires the file
      // to exist.
      EXPECT_TRUE(bytes == p.old_bytes || bytes == p.new_bytes) << path;
      // The side file may be absent or belong to the other version, as a kill can fall between the
      // two writes, but its text must be one whole digest.
      if (fs::exists(path + ".md5")) {
        const std::string side = read_text(path + ".md5");
        EXPECT_TRUE(side == digest(p.old_bytes) || side == digest(p.new_bytes)) << path << " " << side;
      }
      const std::int32_t revision = stored_revision(p);
      // Checked apart from the file's version: row and file may disagree after a kill, and the
      // final run has to bring them together.
      EXPECT_TRUE(revision == 1 || revision == p.new_revision) << p.id << " " << revision;
    }
    for (const auto& store : {container_.user->get_camera_storage()->path(), container_.user->get_film_storage()->path(),
                              container_.user->get_print_storage()->path()}) {
      EXPECT_EQ(vantrell::testing::integrity_check(store), "ok") << store;
    }
  }

  // The last round of the loop left bundle mode set, so the mode must be switched before the final
  // run.
  sign_in_mode();
  ASSERT_EQ(run(), 0) << dump();
  expect_side_files_hold_digests(profiles);
  // Partial files left by killed runs must be gone after one complete run, wherever they lie under
  // the storage root.
  for (const auto& entry : fs::recursive_directory_iterator(container_.user->get_storage_root())) {
    EXPECT_FALSE(is_partial_file_name(entry.path().filename().string())) << entry.path();
  }
}

}  // namespace
}  // namespace vantrell::platform::fetcher::testing
