/*
 * Exercises, on a real file system, the making of private folders, the atomic replacement of files
 * and the reads that refuse a file by its owner, mode or type. A write goes to a temporary file
 * beside the target, which takes the target's name on commit. Failures carry 400, and an Error is
 * false on success. Every test gets a fresh folder, so counting its entries reveals a temporary
 * left behind. Checks that need a second owner run only as root.
 */
#include "common/private_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/env.h"

namespace vantrell {
namespace {

namespace fs = std::filesystem;

// Stands for the other owner. It is used only when the tests run as root, so it differs from their
// own uid 0.
constexpr uid_t kNobody = 65534;

class PrivateFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = temp_folder() + "/vantrell-private-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // mkdtemp has replaced the six X characters in place, so the pattern is now the folder's real
    // path.
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // The mode is set after the write because a new file's mode is filtered by the umask: under 022,
  // a 0660 file could not get its group write bit. The stream is a temporary, closed at the end of
  // its statement, so the text is on disk by then.
  std::string file(const std::string& name, const std::string& text, mode_t mode) const {
    const std::string path = root_ + "/" + name;
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
  // Uses lstat, so a link is measured itself and not its target. The mask 07777 keeps the set-id
  // and sticky bits, so a stray one fails the comparison.
  static unsigned mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
  // Tells a replaced file from one rewritten in place: a rename brings a new inode, a rewrite
  // keeps the old one.
  static ino_t inode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_ino;
  }
  // Counts direct entries only, but hidden ones too, which matters because the temporary names
  // start with a dot.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(root_), fs::directory_iterator()));
  }
  static bool can_chown() { return ::geteuid() == 0; }

  std::string root_;
};

TEST_F(PrivateFilesTest, FolderAndParentsAreMadePrivate) {
  const std::string folder = root_ + "/a/b/c";
  EXPECT_FALSE(make_private_folder(folder));
  for (const auto* part : {"/a", "/a/b", "/a/b/c"}) EXPECT_EQ(mode_of(root_ + part), 0700u) << part;
  EXPECT_FALSE(make_private_folder(folder));  // an existing folder is accepted
  EXPECT_FALSE(check_private_folder(folder, FileOwner::kEffectiveUser));

  // A regular file is in the way, first as the last name of the path and then as a parent.
  const std::string plain = file("plain", "x", 0600);
  EXPECT_EQ(make_private_folder(plain).value(), 400);
  EXPECT_EQ(make_private_folder(plain + "/sub").value(), 400);
  EXPECT_EQ(make_private_folder("").value(), 400);
}

TEST_F(PrivateFilesTest, AtomicWriteReplacesWithTheGivenMode) {
  const std::string path = root_ + "/settings.json";
  EXPECT_FALSE(write_file_atomically(path, "first"));
  EXPECT_EQ(mode_of(path), 0600u);
  const ino_t first = inode_of(path);
  std::ifstream reader(path);  // opened before the replacement: keeps the old content

  const mode_t saved = ::umask(077);  // the mode is set, not filtered by the mask
  // The length 8 covers six letters, the zero byte and the x; without it the string would end at
  // the zero. A mask of 077 would turn 0644 into 0600 if the mode were merely passed to open.
  EXPECT_FALSE(write_file_atomically(path, std::string("second\0x", 8), 0644));
  ::umask(saved);
  EXPECT_EQ(mode_of(path), 0644u);
  EXPECT_NE(inode_of(path), first);  // a new file renamed over the old one
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "first");
  EXPECT_EQ(read_private_file(path, FileOwner::kEffectiveUser).value(), std::string("second\0x", 8));
  EXPECT_EQ(entries(), 1u);  // no temporary left behind

  const Error e = write_file_atomically(root_ + "/missing/file", "x");
  EXPECT_EQ(e.value(), 400);
  // The message has to name the target. The temporary's path would not match, as its file name
  // starts with a dot.
  EXPECT_NE(e.message().find(root_ + "/missing/file"), std::string::npos);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(PrivateFilesTest, StreamedWriterReplacesOnlyOnCommit) {
  const std::string path = file("profile.mlut", "old", 0644);
  const auto content = [&] { return read_private_file(path, FileOwner::kEffectiveUser).value(); };
  {
    auto writer = AtomicFileWriter::open(path);
    ASSERT_TRUE(writer);
    const std::string name = fs::path(writer->temporary_path()).filename().string();
    EXPECT_EQ(name.rfind(".profile.mlut.", 0), 0u) << name;
    // The cleanup of partial files goes by this name test, so the writer's names and the test must
    // stay in step.
    EXPECT_TRUE(is_partial_file_name(name)) << name;
    // The temporary stays private until the commit gives it the requested mode.
    EXPECT_EQ(mode_of(writer->temporary_path()), 0600u);
    EXPECT_FALSE(writer->write("new "));
    EXPECT_FALSE(writer->write("bytes"));
    EXPECT_EQ(writer->written(), 9u);
    EXPECT_EQ(content(), "old");  // destroyed before its commit
  }
  EXPECT_EQ(content(), "old");
  // The writer's destructor has removed its temporary, leaving just the old file.
  EXPECT_EQ(entries(), 1u);

  auto writer = AtomicFileWriter::open(path);
  ASSERT_TRUE(writer);
  EXPECT_FALSE(writer->write("new "));
  EXPECT_FALSE(writer->write("bytes"));
  EXPECT_FALSE(writer->commit(0644));
  EXPECT_EQ(content(), "new bytes");
  EXPECT_EQ(mode_of(path), 0644u);
  EXPECT_EQ(entries(), 1u);

  EXPECT_EQ(AtomicFileWriter::open(root_ + "/missing/file").error().value(), 400);
}

// A write past the file size limit fails (with SIGXFSZ ignored): the old file stays whole.
TEST_F(PrivateFilesTest, StreamedWriterFailsOnAShortWrite) {
  const std::string path = file("camera.clut", "old", 0644);
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again afterwards. The text has 16 bytes,
  // so at most the first four fit.
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto writer = AtomicFileWriter::open(path);
  const Error write = writer ? writer->write("longer than four") : writer.error();
  // The commit must fail after a failed write, or a cut file would replace the whole one. Both
  // results are kept and checked once the limit and the signal handler are restored, so that a
  // failing check cannot leave the process under the limit.
  const Error commit = writer ? writer->commit(0644) : writer.error();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(write.value(), 400);
  EXPECT_NE(write.message().find(path), std::string::npos) << write.message();
  EXPECT_EQ(commit.value(), 400);
  EXPECT_EQ(read_private_file(path, FileOwner::kEffectiveUser).value(), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(PrivateFilesTest, PartialFilesAreRemovedAndNothingElse) {
  // A partial name is a dot, a file name, a dot, six letters or digits and ".part" at the very
  // end. So a1B2c fails with five characters, and .ABCDEF.part fails because no file name is left
  // before the six.
  struct Case {
    const char* name;
    bool partial;
  } cases[] = {
      {".f1.mlut.a1B2c3.part", true},
      {".x.ABCDEF.part", true},
      {"f1.mlut", false},
      {"f1.mlut.a1B2c3.part", false},
      {".f1.mlut.part", false},
      {".f1.mlut.a1B2c.part", false},
      {".ABCDEF.part", false},
      {".f1.mlut.a1B2c3.part2", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_partial_file_name(c.name), c.partial) << c.name;
    file(c.name, "x", 0600);
  }
  // The name fits the pattern, but only files may be removed.
  fs::create_directory(root_ + "/.folder.ABCDEF.part");
  remove_partial_files(root_);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(root_ + "/" + c.name), !c.partial) << c.name;
  EXPECT_TRUE(fs::is_directory(root_ + "/.folder.ABCDEF.part"));
  // A missing folder must be tolerated quietly; an exception would fail the test.
  remove_partial_files(root_ + "/missing");
}

TEST_F(PrivateFilesTest, AWriteInProgressKeepsItsPartialFile) {
  const std::string path = root_ + "/f1.mlut";
  auto writer = AtomicFileWriter::open(path);
  ASSERT_TRUE(writer);
  ASSERT_EQ(writer->write("new").value(), 0);
  // The name fits the pattern, yet the open writer still needs the file: without it, the commit
  // would have nothing to rename. The single entry counted next is that temporary, as the target
  // does not exist yet.
  remove_partial_files(root_);
  EXPECT_EQ(entries(), 1u);
  ASSERT_EQ(writer->commit(0600).value(), 0);
  EXPECT_EQ(read_private_file(path, FileOwner::kEffectiveUser).value(), "new");
}

// Each check on a file as the case makes it: whether the user-owned check (program and
// meta caches) and the root-or-user check (payload key, settings) accept it.
TEST_F(PrivateFilesTest, ChecksOnOwnerModeAndLinks) {
  // Write permission for group or others is what gets a mode refused: 0660 and 0602 fail, while
  // 0644 passes although everyone can read it.
  struct Case {
    const char* name;
    // A function, so that a file is made only when its case runs; the chown case is skipped before
    // that without root.
    std::function<std::string()> make;
    bool user_check;
    bool root_or_user_check;
    bool needs_chown;
  } cases[] = {
      {"private", [&] { return file("private", "k", 0600); }, true, true, false},
      {"readable by all", [&] { return file("public", "k", 0644); }, true, true, false},
      {"group-writable", [&] { return file("group", "k", 0660); }, false, false, false},
      {"other-writable", [&] { return file("other", "k", 0602); }, false, false, false},
      {"another owner",
       [&] {
         const std::string path = file("nobody", "k", 0600);
         // The group argument -1 leaves the group as it is.
         EXPECT_EQ(::chown(path.c_str(), kNobody, -1), 0);
         return path;
       },
       false, false, true},
      {"symbolic link to a private file",
       [&] {
         const std::string path = root_ + "/link";
         fs::create_symlink(file("target", "k", 0600), path);
         return path;
       },
       false, false, false},
      {"folder", [&] { return root_; }, false, false, false},
      {"missing", [&] { return root_ + "/missing"; }, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_chown && !can_chown()) continue;
    const std::string path = c.make();
    const auto as_user = read_private_file(path, FileOwner::kEffectiveUser);
    const auto as_root_or_user = read_private_file(path, FileOwner::kRootOrEffectiveUser);
    EXPECT_EQ(as_user.has_value(), c.user_check);
    // Both checks agree throughout this table; the last test of the file shows where they differ.
    EXPECT_EQ(as_root_or_user.has_value(), c.root_or_user_check);
    if (as_user) {
      EXPECT_EQ(*as_user, "k");
    } else {
      EXPECT_EQ(as_user.error().value(), 400);
      // rfind with position 0 tests whether the message starts with the path.
      EXPECT_EQ(as_user.error().message().rfind(path, 0), 0u) << as_user.error().message();
    }
  }
}

TEST_F(PrivateFilesTest, FolderCheckRefusesLinksOtherOwnersAndWritableFolders) {
  ASSERT_FALSE(make_private_folder(root_ + "/target"));
  fs::create_directory_symlink(root_ + "/target", root_ + "/link");
  EXPECT_NE(check_private_folder(root_ + "/link", FileOwner::kEffectiveUser).message().find("symbolic link"),
            std::string::npos);
  ::chmod((root_ + "/target").c_str(), 0770);
  EXPECT_EQ(check_private_folder(root_ + "/target", FileOwner::kEffectiveUser).value(), 400);
  EXPECT_EQ(check_private_folder(file("plain", "x", 0600), FileOwner::kEffectiveUser).value(), 400);
  // Placed after the checks that any user can run, so those still count when the rest is skipped.
  if (!can_chown()) GTEST_SKIP() << "changing a folder's owner needs root";
  ::chmod((root_ + "/target").c_str(), 0700);
  // The mode is back at 0700 by now, so the refusal can only come from the owner.
  ASSERT_EQ(::chown((root_ + "/target").c_str(), kNobody, -1), 0);
  EXPECT_NE(check_private_folder(root_ + "/target", FileOwner::kRootOrEffectiveUser).message().find("owned by uid"),
            std::string::npos);
}

// An installed bundle's files belong to root: the root-or-user check accepts them for
// another user, the user-owned check does not.
TEST_F(PrivateFilesTest, RootOwnedFileServesAnotherUser) {
  if (!can_chown()) GTEST_SKIP() << "acting as another user needs root";
  ::chmod(root_.c_str(), 0755);
  // mkdtemp made the folder 0700; the chmod to 0755 above lets the other user reach this file.
  const std::string path = file("profile.key", "k", 0644);
  // Changes the effective uid alone. The real uid stays root, which permits the switch back, and
  // the results are checked only after it so that a failure does not leave later tests running as
  // nobody.
  ASSERT_EQ(::seteuid(kNobody), 0);
  const auto as_user = read_private_file(path, FileOwner::kEffectiveUser);
  const auto as_root_or_user = read_private_file(path, FileOwner::kRootOrEffectiveUser);
  ASSERT_EQ(::seteuid(0), 0);
  EXPECT_FALSE(as_user.has_value());
  ASSERT_TRUE(as_root_or_user.has_value()) << as_root_or_user.error().message();
  EXPECT_EQ(*as_root_or_user, "k");
}

}  // namespace
}  // namespace vantrell
