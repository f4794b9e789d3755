#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/src/common/store/store_views.h"
#include "tests/support/failing_vfs.h"
#include "tests/support/sql_fixture.h"
#include "tests/support/temp_folder.h"

namespace vantrell::testing {
namespace {

using ::testing::StartsWith;

const std::vector<std::string> kStored{"a-one", "b-two", "c-three"};
const std::vector<std::string> kStoredAndNew{"a-one", "b-two", "c-three", "d-new"};
const Error kReadOnly(604, "Profile db is read only");
constexpr const char* kNotWritten = "Profile db could not be written: ";

void expect_lists(StoreView& store, const std::vector<std::string>& ids) {
  for (const auto& listing : store.listings()) EXPECT_EQ(listing, ids);
  for (const std::string& id : ids) EXPECT_TRUE(store.reads(id)) << id;
}

// On a full disk: the store lists every row, a write fails as a disk error and leaves them.
void expect_rows_kept_and_write_refused(StoreView& store) {
  expect_lists(store, kStored);
  const Error write = store.write("d-new");
  EXPECT_EQ(write.value(), 400);
  EXPECT_THAT(write.message(), StartsWith(kNotWritten));
  expect_lists(store, kStored);
}

void store_rows(const StoreKind& kind, const std::string& path) {
  auto store = kind.open(path, false);
  for (const std::string& id : kStored) ASSERT_FALSE(store->write(id)) << id;
}

// A full or failing disk, under a store opened before or after it failed, writable or not:
// the store lists and reads every row, a write fails as a disk error (never as damage) and
// leaves every row, and once the disk is healed the store writes again.
TEST(StoreFullDiskTest, StoresListEveryRowAndRefuseWritesAsDiskErrors) {
  enum class Fault { full, io_error, wal_index };
  struct Case {
    const char* name;
    Fault fault;
    bool already_open;
    const char* write_error;
  };
  const Case cases[] = {
      // The WAL index of a newly opened store needs room first.
      {"full disk, first open", Fault::full, false, "disk I/O error"},
      {"full disk, already open", Fault::full, true, "database or disk is full"},
      {"failing disk, first open", Fault::io_error, false, "disk I/O error"},
      {"failing disk, already open", Fault::io_error, true, "disk I/O error"},
      {"WAL index cannot grow, first open", Fault::wal_index, false, "disk I/O error"},
  };
  FailingDisk disk;
  for (const StoreKind& kind : store_kinds()) {
    for (const Case& c : cases) {
      for (const bool read_only : {false, true}) {
        SCOPED_TRACE(std::string(kind.name) + ", " + c.name + (read_only ? ", read-only" : ", writable"));
        TempFolder folder;
        // Characters that a URI gives a meaning to stay part of the name.
        const std::string path = folder / "odd ?#%41 name" + "/" + kind.file;
        store_rows(kind, path);
        std::unique_ptr<StoreView> store;
        if (c.already_open) {
          store = kind.open(path, read_only);
          expect_lists(*store, kStored);
        }
        if (c.fault == Fault::full) disk.fail_writes(SQLITE_FULL);
        if (c.fault == Fault::io_error) disk.fail_writes(SQLITE_IOERR_WRITE);
        if (c.fault == Fault::wal_index) disk.fail_wal_index();
        if (!store) store = kind.open(path, read_only);
        expect_lists(*store, kStored);
        const Error write = store->write("d-new");
        if (read_only) {
          EXPECT_EQ(write, kReadOnly);
        } else {
          EXPECT_EQ(write, Error(400, std::string(kNotWritten) + c.write_error));
        }
        expect_lists(*store, kStored);
        disk.heal();
        if (!read_only) {
          EXPECT_FALSE(store->write("d-new"));
          expect_lists(*store, kStoredAndNew);
        }
        store.reset();
        EXPECT_EQ(integrity_check(path), "ok");
        expect_lists(*kind.open(path, true), read_only ? kStored : kStoredAndNew);
      }
    }
  }
}

// A store whose file is corrupt is still damaged, while a disk error leaves it whole.
TEST(StoreFullDiskTest, OnlyCorruptionMakesAStoreDamaged) {
  FailingDisk disk;
  for (const StoreKind& kind : store_kinds()) {
    SCOPED_TRACE(kind.name);
    TempFolder folder;
    const std::string path = folder / kind.file;
    {
      std::FILE* file = std::fopen(path.c_str(), "wb");
      ASSERT_TRUE(file);
      std::fputs("this is not an SQLite database, only text long enough to be read as a header", file);
      std::fclose(file);
    }
    const Error write = kind.open(path, false)->write("d-new");
    EXPECT_EQ(write.value(), 604);
    EXPECT_THAT(write.message(), StartsWith("Profile db is damaged: "));
  }
}

// The same on a real file system with no room left, when this process may mount one.
class FullFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mount_point_ = folder_ / "small";
    ASSERT_EQ(::mkdir(mount_point_.c_str(), 0700), 0);
    if (::mount("tmpfs", mount_point_.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
      GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(mount_point_.c_str(), MNT_DETACH);
  }
  // Writes a file until the file system has no room left.
  void fill() {
    const int fd = ::open((mount_point_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
  }
  void make_room() { ASSERT_EQ(::unlink((mount_point_ + "/filler").c_str()), 0); }
  std::string path(const StoreKind& kind) const { return mount_point_ + "/" + kind.file; }

  TempFolder folder_;
  std::string mount_point_;
  bool mounted_ = false;
};

TEST_F(FullFileSystemTest, StoresListEveryRowAndRefuseWritesAsDiskErrors) {
  for (const StoreKind& kind : store_kinds()) store_rows(kind, path(kind));
  {
    SCOPED_TRACE("already open");
    std::vector<std::unique_ptr<StoreView>> stores;
    for (const StoreKind& kind : store_kinds()) {
      stores.push_back(kind.open(path(kind), false));
      expect_lists(*stores.back(), kStored);
    }
    fill();
    for (auto& store : stores) expect_rows_kept_and_write_refused(*store);
  }
  // Closing the stores gave back the room of their WAL files.
  make_room();
  fill();
  for (const StoreKind& kind : store_kinds()) {
    SCOPED_TRACE(std::string(kind.name) + ", first open");
    expect_lists(*kind.open(path(kind), true), kStored);
    expect_rows_kept_and_write_refused(*kind.open(path(kind), false));
  }
  make_room();
  for (const StoreKind& kind : store_kinds()) {
    SCOPED_TRACE(std::string(kind.name) + ", room again");
    auto store = kind.open(path(kind), false);
    EXPECT_FALSE(store->write("d-new"));
    expect_lists(*store, kStoredAndNew);
  }
}

// A link planted at a store's file name: the store reads what it points at but writes nothing
// through it.
TEST(StoreLinkTest, ALinkAtTheStoreFileIsNotWrittenThrough) {
  for (const StoreKind& kind : store_kinds()) {
    SCOPED_TRACE(kind.name);
    TempFolder container, outside;
    const std::string target = outside / kind.file;
    store_rows(kind, target);
    const std::string path = container / kind.file;
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    auto store = kind.open(path, false);
    expect_lists(*store, kStored);
    EXPECT_EQ(store->write("d-new"), kReadOnly);
    store.reset();
    expect_lists(*kind.open(target, true), kStored);
  }
}

}  // namespace
}  // namespace vantrell::testing
