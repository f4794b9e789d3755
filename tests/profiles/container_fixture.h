#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "src/camera/profile_info.h"
#include "src/common/profile/profile_info.h"
#include "src/container/user.h"
#include "tests/support/sql_fixture.h"
#include "tests/support/temp_folder.h"

namespace vantrell::testing {

// A profile container in a temporary folder whose stores the test fills, over any test
// fixture.
template <class Fixture = ::testing::Test>
class ContainerFixture : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    auto opened = platform::User::open("com.test.profiles",
                                       {.root_path = folder_ / "root", .test_mode = false});
    ASSERT_TRUE(opened) << opened.error().message();
    user_ = *opened;
  }

  // A published record of that id and local path.
  template <class Record>
  static Record record(const std::string& id, const std::string& local_path) {
    Record record;
    record.id = id;
    record.caption = "Caption of " + id;
    record.local_path = local_path;
    record.revision = 1;
    record.is_published = true;
    return record;
  }
  void add_film(const std::string& id, const std::string& local_path) {
    ASSERT_FALSE(user_->get_film_storage()->update_profile(record<common::profile::ProfileInfo>(id, local_path)));
  }
  void add_print(const std::string& id, const std::string& local_path) {
    ASSERT_FALSE(user_->get_print_storage()->update_profile(record<common::profile::ProfileInfo>(id, local_path)));
  }
  void add_camera(const std::string& id, const std::string& local_path) {
    ASSERT_FALSE(user_->get_camera_storage()->update_profile(record<camera::ProfileInfo>(id, local_path)));
  }
  // Creates the file at the local path below the storage root.
  void put_file(const std::string& local_path) const {
    const std::filesystem::path path = user_->get_storage_root() + local_path;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "profile";
  }

  // Makes the stored document of the id's row unreadable: the store still lists the id but
  // cannot return its profile.
  static void damage_row(const platform::film::ProfileStorage& store, const std::string& id) {
    execute_sql(store.path(), "UPDATE profiles SET data = x'00ff' WHERE id = '" + id + "'");
  }
  // Takes the id's row out of the store's current rows.
  static void retire_row(const platform::film::ProfileStorage& store, const std::string& id) {
    execute_sql(store.path(), "UPDATE profiles SET is_actual = 0 WHERE id = '" + id + "'");
  }

  testing::TempFolder folder_;
  std::shared_ptr<platform::User> user_;
};

class ContainerTest : public ContainerFixture<> {};

}  // namespace vantrell::testing
