#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/env.h"
#include "common/private_files.h"
#include "network/bundle_profile_info.h"
#include "network/bundle_updates_manager.h"
#include "src/profile_files/payload_key.h"
#include "tests/network/bundle_fixture.h"
#include "tests/network/child_process.h"
#include "tests/network/service_fixture.h"
#include "tests/support/sql_fixture.h"

namespace vantrell::network::testing {
namespace {

using namespace std::chrono_literals;

// vantrell-update-run in bundle mode on the fixture's container, started with posix_spawn
// and ended by its pid; the fake service stays in this process.
class BundleRunTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    service_->accept_token("token-b");
    ASSERT_FALSE(user_->set_setting("token-b", platform::kAccessTokenKey));
    ::setenv(kProfileKeyVariable, hex(key_).c_str(), 1);
  }
  void TearDown() override {
    run_.stop();
    ::unsetenv(kProfileKeyVariable);
    ServiceTest::TearDown();
  }

  void start(std::vector<std::string> args) {
    output_ = folder_ / ("run-" + std::to_string(++runs_) + ".txt");
    args.insert(args.begin(), {user_->get_storage_root(), service_->bundle_base_url()});
    args.push_back("bundle");
    ASSERT_TRUE(run_.start(args, output_));
  }
  int wait_exit() { return run_.wait_exit(); }
  std::string output() const { return vantrell::testing::read_text(output_); }

  const Bytes key_ = vantrell::testing::test_key(5);
  const std::string temp_ = folder_ / "temp";
  TempOverride temp_override_{temp_};
  std::string output_;
  int runs_ = 0;
  ProgramRun run_{VANTRELL_UPDATE_RUN};
};

TEST_F(BundleRunTest, AWriteErrorFailsTheDownloadAndLeavesNothing) {
  const std::string body = fake_service::make_zip(layout({{"film/f.mlut", film_file(key_, "f", 8)}}));
  ASSERT_GT(body.size(), 2000u);
  service_->serve_bundle({{200, body}, false});

  start({"--fsize-limit", "1000"});
  EXPECT_EQ(wait_exit(), 1);
  EXPECT_EQ(output(), "error 400 Failed writing received data to disk/application\n");
  EXPECT_TRUE(snapshot(temp_).empty());
  EXPECT_TRUE(common::profile::list_profile_files(user_->get_film_folder()).empty());
}

// The run opens the container itself: a folder link planted at LUTs/print refuses it before any
// download, and nothing, neither a store nor a profile, is written where the link points.
TEST_F(BundleRunTest, ALinkedPrintFolderWritesNothingOutsideTheContainer) {
  service_->serve_bundle(
      {{200, fake_service::make_zip(layout({{"print/p.mlut", film_file(key_, "p", 4)}, {"references.json", "{}"}}))},
       false});
  const std::string outside = folder_ / "outside";
  std::filesystem::create_directories(outside);
  std::filesystem::remove_all(user_->get_print_folder());
  std::filesystem::create_directory_symlink(outside, user_->get_print_folder());

  start({});
  EXPECT_EQ(wait_exit(), 2);
  EXPECT_EQ(output(), "");
  EXPECT_TRUE(snapshot(outside).empty());
  EXPECT_TRUE(snapshot(temp_).empty());
}

// Installs of a bundle of new versions over a container holding the old ones, killed at a
// seeded moment: each file and row is the old or the new one and the stores stay whole;
// the next install completes.
TEST_F(BundleRunTest, KilledInstallsLeaveTheOldOrTheNewVersion) {
  std::mt19937 random = seeded_random();

  struct Profile {
    std::string kind, id;
    std::string old_bytes{}, new_bytes{};
  };
  std::vector<Profile> profiles;
  for (int i = 0; i < 6; ++i) profiles.push_back({i < 4 ? "film" : "print", "p" + std::to_string(i)});
  profiles.push_back({"camera", "c"});
  std::map<std::string, std::string> newer;
  for (Profile& p : profiles) {
    const auto make = [&](const char* revision) {
      return p.kind == "camera" ? camera_file(key_, p.id, {{"nsrevision", revision}})
                                : film_file(key_, p.id, 6, {{"nsrevision", revision}});
    };
    p.old_bytes = make("1");
    p.new_bytes = make("2");
    newer[p.kind + "/" + p.id + (p.kind == "camera" ? ".clut" : ".mlut")] = p.new_bytes;
  }
  newer["references.json"] = "{}";
  service_->serve_bundle({{200, fake_service::make_zip(layout(newer))}, false});

  const auto path_of = [&](const Profile& p) {
    return p.kind == "camera" ? user_->get_camera_file_path(p.id)
                              : p.kind == "film" ? user_->get_film_file_path(p.id) : user_->get_print_file_path(p.id);
  };
  const auto local_path_of = [&](const Profile& p) {
    return path_of(p).substr(user_->get_storage_root().size());
  };
  const auto film_store = [&](const Profile& p) {
    return p.kind == "film" ? user_->get_film_storage() : user_->get_print_storage();
  };
  const auto restore_old = [&] {
    for (const Profile& p : profiles) {
      profile_writer::write_profile_file(path_of(p), {p.old_bytes.begin(), p.old_bytes.end()});
      const auto old_row = [&](auto row) {
        row.id = p.id;
        row.revision = 1;
        row.is_published = true;
        row.local_path = local_path_of(p);
        return row;
      };
      if (p.kind == "camera") {
        ASSERT_FALSE(user_->get_camera_storage()->update_profile(old_row(camera::ProfileInfo{})));
      } else {
        ASSERT_FALSE(film_store(p)->update_profile(old_row(common::profile::ProfileInfo{}), true));
      }
    }
  };
  const auto revision_of = [&](const Profile& p) {
    return p.kind == "camera" ? user_->get_camera_storage()->get_profile(p.id, -1)->revision
                              : film_store(p)->get_profile(p.id, -1)->revision;
  };
  const auto check_whole = [&] {
    for (const Profile& p : profiles) {
      const std::string bytes = vantrell::testing::read_text(path_of(p));
      EXPECT_TRUE(bytes == p.old_bytes || bytes == p.new_bytes) << p.id;
      const std::int32_t revision = revision_of(p);
      EXPECT_TRUE(revision == 1 || revision == 2) << p.id << " " << revision;
      if (revision == 2) {
        EXPECT_EQ(bytes, p.new_bytes) << "a row stored before its file: " << p.id;
      }
    }
    for (const auto& store : {user_->get_camera_storage()->path(), user_->get_film_storage()->path(),
                              user_->get_print_storage()->path()}) {
      EXPECT_EQ(vantrell::testing::integrity_check(store), "ok") << store;
    }
  };

  // One whole run gives the span of the install, which the kills fall into: from the end
  // of the download to the end of the run.
  restore_old();
  const auto begin = std::chrono::steady_clock::now();
  const auto since_begin = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
  };
  start({});
  while (output().find("downloaded") == std::string::npos && since_begin() < 5000) {
    std::this_thread::sleep_for(1ms);
  }
  const long downloaded = since_begin();
  ASSERT_EQ(wait_exit(), 0) << output();
  std::uniform_int_distribution<long> moment(downloaded * 9 / 10, since_begin());
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    restore_old();
    start({});
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    run_.kill();
    const int status = wait_exit();
    EXPECT_TRUE(status == -2 || status == 0) << status;
    check_whole();
  }

  restore_old();
  start({});
  ASSERT_EQ(wait_exit(), 0) << output();
  EXPECT_EQ(output(), "downloaded\ninstalled\n");
  for (const Profile& p : profiles) {
    EXPECT_EQ(vantrell::testing::read_text(path_of(p)), p.new_bytes) << p.id;
    EXPECT_EQ(revision_of(p), 2) << p.id;
  }
  for (const auto& folder : {user_->get_film_folder(), user_->get_print_folder(), user_->get_camera_folder()}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      EXPECT_FALSE(is_partial_file_name(entry.path().filename().string())) << entry.path();
    }
  }
}

}  // namespace
}  // namespace vantrell::network::testing
