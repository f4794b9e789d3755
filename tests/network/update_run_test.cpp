/*
 * Starts the update program as a child process against the fake service of this process, then
 * checks what it left in the profile folders and stores. Each test puts files and rows in place
 * and scripts the service first, because the child takes its lists and bodies from there. Then
 * start launches a run, wait_exit ends it and events reads its output file. The tests share one
 * container between this process and the child, so the fixture's own storage objects see the rows
 * that the child wrote.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/network/child_process.h"
#include "tests/network/manager_fixture.h"
#include "tests/support/sql_fixture.h"

namespace vantrell::network::testing {
namespace {

using fake_service::Answer;
using fake_service::FileAnswer;
using namespace std::chrono_literals;

// vantrell-update-run started with posix_spawn on the fixture's container, its output in a
// file of the test folder; the fake service stays in this process.
class UpdateRunTest : public ManagerTest {
 protected:
  // The storage root and the service address go before the given arguments, so callers pass just
  // options and kinds. The run counter gives each run its own output file, and output_ names the
  // latest one, which is the one events() reads.
  void start(std::vector<std::string> args) {
    output_ = folder_ / ("run-" + std::to_string(++runs_) + ".txt");
    args.insert(args.begin(), {user_->get_storage_root(), service_->url()});
    EXPECT_TRUE(run_.start(args, output_));
  }
  int wait_exit() { return run_.wait_exit(); }

  // The child works on the fixture's container and service, so it is stopped before the base class
  // takes its turn.
  void TearDown() override {
    run_.stop();
    ManagerTest::TearDown();
  }

  // The run's event lines (the client's address line left out).
  std::vector<std::string> events() const {
    // Call this after wait_exit(), or the list may end early. A file that can't be opened gives an
    // empty list.
    std::ifstream in(output_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      // With position 0, rfind can match only at the start of the line, so this is a prefix test.
      if (line.rfind("[user-profile]", 0) != 0) lines.push_back(line);
    }
    return lines;
  }

  std::string output_;
  int runs_ = 0;
  ProgramRun run_{VANTRELL_UPDATE_RUN};
};

// A good file with its row; a re-download that fails on writing keeps both; a good one
// replaces them.
TEST_F(UpdateRunTest, WriteErrorKeepsTheGoodFile) {
  const std::string old_bytes = profile_bytes("f", false), new_bytes = profile_bytes("f", false);
  const std::string url = service_->serve_file("f.mlut", {200, old_bytes});
  Listed first("f", 2), second("f", 3);
  // Both revisions share one address, so serving new bytes there later changes what the next
  // download gets.
  first.url = second.url = url;
  first.file_size = old_bytes.size();
  second.file_size = new_bytes.size();
  // Two answers are queued: the check in this process takes the first, with revision 2, and both
  // child runs count on the second, with revision 3.
  service_->script("get-film-profile-list", Answer::result(list_of({first})));
  service_->script("get-film-profile-list", Answer::result(list_of({second})));
  {
    auto film = manager<film::UpdatesManager>(user_);
    ASSERT_TRUE(
        settle<std::vector<common::profile::ProfileInfo>>(film->check_updates(false)).value);
    EventLog log;
    run_update(*film, log);
  }
  const std::string path = user_->get_film_file_path("f");
  ASSERT_EQ(file_text(path), old_bytes);
  service_->serve_file("f.mlut", {200, new_bytes});

  // The limit has to be below the size of the new file, so that the write breaks off. The exit
  // status is still 0: a failed profile is reported as an event, not through the status.
  start({"--fsize-limit", "1000", "film"});
  ASSERT_EQ(wait_exit(), 0);
  const std::vector<std::string> failed = {
      "pending film 1", "updated f", "error 400 " + path + " cannot be written: File too large",
      "complete"};
  EXPECT_EQ(events(), failed);
  EXPECT_EQ(file_text(path), old_bytes);
  EXPECT_EQ(user_->get_film_storage()->get_profile("f", 1110)->revision, 2);
  EXPECT_TRUE(partial_files(user_->get_film_folder()).empty());

  // The row stayed at revision 2 while the list says 3, so the film is pending again and this run,
  // without the limit, can finish it.
  start({"film"});
  ASSERT_EQ(wait_exit(), 0);
  EXPECT_EQ(events(), (std::vector<std::string>{"pending film 1", "updated f",
                                                "info f /LUTs/film/f.mlut", "complete"}));
  EXPECT_EQ(file_text(path), new_bytes);
  EXPECT_EQ(user_->get_film_storage()->get_profile("f", 1110)->revision, 3);
}

// Updates of a camera and a film over throttled bodies, killed at a seeded moment: each
// file and row is the old or the new one and the stores stay whole; the next update
// removes the leftovers and completes.
TEST_F(UpdateRunTest, KilledDownloadsLeaveTheOldOrTheNewVersion) {
  std::mt19937 random = seeded_random();

  struct Kind {
    std::string id;
    bool camera;
    std::string path{}, old_bytes{}, new_bytes{};
  };
  std::vector<Kind> kinds = {{"c", true}, {"f", false}};
  std::vector<Listed> camera_list, film_list;
  for (Kind& kind : kinds) {
    kind.path =
        kind.camera ? user_->get_camera_file_path(kind.id) : user_->get_film_file_path(kind.id);
    kind.old_bytes = profile_bytes(kind.id, kind.camera);
    kind.new_bytes = profile_bytes(kind.id, kind.camera);
    Listed listed(kind.id, 2);
    listed.file_size = kind.new_bytes.size();
    // The body is throttled to stretch the download, which gives the random kill a chance to land
    // in the middle of it.
    listed.url = service_->serve_file(kind.id + (kind.camera ? ".clut" : ".mlut"),
                                      {200, kind.new_bytes, 0, std::string::npos, 256, 10});
    (kind.camera ? camera_list : film_list).push_back(listed);
  }
  service_->script("get-camera-references", Answer::result(nlohmann::json::object()));
  service_->script("get-camera-profile-list", Answer::result(list_of(camera_list)));
  service_->script("get-film-profile-list", Answer::result(list_of(film_list)));

  // Puts both kinds back to revision 1 with the old bytes, whatever the last run left. A failed
  // ASSERT leaves just this lambda, not the test.
  const auto restore_old = [&] {
    for (const Kind& kind : kinds) {
      profile_writer::write_profile_file(kind.path, {kind.old_bytes.begin(), kind.old_bytes.end()});
      if (kind.camera) {
        camera::ProfileInfo row;
        row.id = kind.id;
        row.revision = 1;
        row.is_published = true;
        row.local_path = user_->get_camera_file_path(kind.id, true);
        ASSERT_FALSE(user_->get_camera_storage()->update_profile(row));
      } else {
        common::profile::ProfileInfo row;
        row.id = kind.id;
        row.revision = 1;
        row.is_published = true;
        row.local_path = user_->get_film_file_path(kind.id, true);
        ASSERT_FALSE(user_->get_film_storage()->update_profile(row, true));
      }
    }
  };
  const auto revision_of = [&](const Kind& kind) {
    return kind.camera ? user_->get_camera_storage()->get_profile(kind.id, -1)->revision
                       : user_->get_film_storage()->get_profile(kind.id, -1)->revision;
  };
  // The file must be in place before its row. A kill between the two leaves new bytes with
  // revision 1, which is accepted; revision 2 with old bytes is not.
  const auto check_whole = [&] {
    for (const Kind& kind : kinds) {
      const std::string bytes = file_text(kind.path);
      EXPECT_TRUE(bytes == kind.old_bytes || bytes == kind.new_bytes) << kind.path;
      const std::int32_t revision = revision_of(kind);
      EXPECT_TRUE(revision == 1 || revision == 2) << kind.id << " " << revision;
      if (revision == 2) {
        EXPECT_EQ(bytes, kind.new_bytes) << "a row stored before its file";
      }
    }
    for (const auto& store : {user_->get_camera_storage()->path(), user_->get_film_storage()->path(),
                              user_->get_print_storage()->path()}) {
      EXPECT_EQ(vantrell::testing::integrity_check(store), "ok") << store;
    }
  };

  // Both ends are included, so a kill comes 0 to 900 ms after the start.
  std::uniform_int_distribution<int> moment(0, 900);
  for (int run = 0; run < 9; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    restore_old();
    start({"camera", "film"});
    const int delay = moment(random);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    run_.kill();
    const int status = wait_exit();
    // A run may finish before its kill arrives, hence 0 is accepted beside -2.
    EXPECT_TRUE(status == -2 || status == 0) << status;
    check_whole();
  }

  restore_old();
  for (const Kind& kind : kinds) {
    // A leftover is planted in each folder, so the cleanup is tested even if no kill left one. The
    // temporary stream closes at the end of the statement, before the child starts.
    std::ofstream(kind.path.substr(0, kind.path.rfind('/')) + "/.x.a1B2c3.part") << "half";
  }
  start({"camera", "film"});
  ASSERT_EQ(wait_exit(), 0);
  EXPECT_EQ(events().back(), "complete");
  for (const Kind& kind : kinds) {
    EXPECT_EQ(file_text(kind.path), kind.new_bytes) << kind.path;
    EXPECT_EQ(revision_of(kind), 2) << kind.id;
  }
  EXPECT_TRUE(partial_files(user_->get_camera_folder()).empty());
  EXPECT_TRUE(partial_files(user_->get_film_folder()).empty());
}

}  // namespace
}  // namespace vantrell::network::testing
