/*
 * Runs the access check, the folder creation and the file opening on real entries in a temporary
 * folder. The checks return an Error that is false on success, so EXPECT_FALSE on one means that
 * it passed. A failed access check carries 605, a failed folder or path check 400.
 */
#include "common/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace vantrell {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
  // Must stay below folder_: members are initialised in the order of declaration, and this one
  // reads the folder's path.
  fs::path root_ = folder_.path();
};

TEST_F(FilesTest, AccessOnFilesAndFolders) {
  const auto file = root_ / "a.txt";
  std::ofstream(file) << "x";
  // The modes are those of access(): 0 asks for existence, 4 for reading, 6 for reading and
  // writing.
  for (int mode : {0, 4, 6}) {
    EXPECT_FALSE(check_file_access(file, mode)) << mode;
    EXPECT_FALSE(check_file_access(root_, mode)) << mode;
  }
  const auto missing = (root_ / "missing").string();
  const Error e = check_file_access(missing, 4);
  EXPECT_EQ(e.value(), 605);
  EXPECT_EQ(e.message(), "Vantrell error: File " + missing +
                             " could not be found or has no certain permissions");
  EXPECT_EQ(check_file_access("", 0).value(), 605);
}

TEST_F(FilesTest, AccessHonoursModeBits) {
  if (::geteuid() == 0) GTEST_SKIP() << "root passes every mode-bit check";
  const auto file = root_ / "ro.txt";
  std::ofstream(file) << "x";
  ::chmod(file.c_str(), 0400);
  EXPECT_FALSE(check_file_access(file, 4));
  // The file exists, but 0400 grants its owner reading alone, so the write half of mode 6 fails.
  EXPECT_EQ(check_file_access(file, 6).value(), 605);
}

TEST_F(FilesTest, CreateDirectoriesMakesParentsAndAcceptsExisting) {
  const auto nested = (root_ / "a" / "b" / "c").string();
  EXPECT_FALSE(create_directories(nested));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_FALSE(check_path_status(nested));
}

TEST_F(FilesTest, CreateDirectoriesUnderAFileFails) {
  const auto file = root_ / "plain";
  std::ofstream(file) << "x";
  const Error e = create_directories((file / "sub").string());
  EXPECT_EQ(e.value(), 400);
  EXPECT_FALSE(e.message().empty());
  // An existing path that is not a folder is an error here as well.
  EXPECT_EQ(check_path_status(file.string()).value(), 400);
}

TEST_F(FilesTest, OpenFile) {
  const auto file = (root_ / "w.bin").string();
  {
    // The handle's scope ends before the size is read, because the three bytes may wait in the
    // stdio buffer until the file is closed.
    FileHandle out = open_file(file, "wb");
    ASSERT_TRUE(out);
    std::fputs("abc", out.get());
  }
  EXPECT_EQ(fs::file_size(file), 3u);
  EXPECT_FALSE(open_file((root_ / "none" / "x").string(), "rb"));
}

}  // namespace
}  // namespace vantrell
