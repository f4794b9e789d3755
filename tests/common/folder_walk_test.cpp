/*
 * Walks from a root folder down a relative path and checks which names are accepted, made or
 * refused. The root itself may be a symbolic link, but a link below it ends the walk. The writer
 * and the walk to a full path are held to the same rule. The walks return an Error that is false
 * on success.
 */
#include "common/folder_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace vantrell {
namespace {

namespace fs = std::filesystem;

bool empty_folder(const std::string& path) { return fs::is_empty(path); }

// A link anywhere below the root stops the walk at that name; nothing is made past it or where
// it points.
TEST(FolderWalkTest, LinksBelowTheRootAreRefusedByPath) {
  testing::TempFolder folder;
  const std::string root = folder / "root";
  const std::string outside = folder / "outside";
  fs::create_directories(root + "/LUTs");
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, root + "/LUTs/print");
  std::ofstream(root + "/file") << "x";
  // The error names the part where the walk stopped, not the whole request: LUTs/print/cache
  // reports LUTs/print. Extra slashes are skipped, so /LUTs//print/ reports the same folder. A
  // ".." is refused even where, as in LUTs/../LUTs, the path would end below the root.
  const struct {
    std::string relative;
    MissingFolders missing;
    Error error;
  } cases[] = {
      {"LUTs/print", MissingFolders::kMake, Error(400, root + "/LUTs/print is not used: it is a symbolic link")},
      {"LUTs/print/cache", MissingFolders::kMake, Error(400, root + "/LUTs/print is not used: it is a symbolic link")},
      {"/LUTs//print/", MissingFolders::kRefuse, Error(400, root + "/LUTs/print is not used: it is a symbolic link")},
      {"file/below", MissingFolders::kMake, Error(400, root + "/file is not used: it is not a folder")},
      {"LUTs/../LUTs", MissingFolders::kMake, Error(400, root + "/LUTs/.. is not used: it leaves the folder")},
      {"LUTs/film", MissingFolders::kRefuse, Error(400, root + "/LUTs/film cannot be read: No such file or directory")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(walk_folders(root, c.relative, c.missing), c.error);
    // The link points to this folder, so any entry in it would mean that a walk had followed the
    // link.
    EXPECT_TRUE(empty_folder(outside));
  }
  // The last case found this folder missing under kRefuse and must not have made it.
  EXPECT_FALSE(fs::exists(root + "/LUTs/film"));

  auto writer = open_writer_below(root, "/LUTs/print/p.mlut");
  ASSERT_FALSE(writer);
  EXPECT_EQ(writer.error(), Error(400, root + "/LUTs/print is not used: it is a symbolic link"));
  // This walk takes a full path; below the root it has to fail just as the relative one did.
  EXPECT_EQ(walk_to_folder(root, root + "/LUTs/print/cache"), cases[1].error);
  // A folder beside the root is refused, though it exists.
  EXPECT_EQ(walk_to_folder(root, outside).value(), 400);
  EXPECT_TRUE(empty_folder(outside));
}

TEST(FolderWalkTest, MissingFoldersAreMadePrivateAndTheRootMayBeALink) {
  testing::TempFolder folder;
  fs::create_directories(folder / "real-root");
  fs::create_directory_symlink(folder / "real-root", folder / "root");
  const std::string root = folder / "root";

  EXPECT_FALSE(walk_folders(root, "LUTs/film/cache"));
  EXPECT_FALSE(walk_folders(root, "LUTs/film/cache"));  // an existing path is accepted
  // No names to walk: the root alone is accepted.
  EXPECT_FALSE(walk_folders(root, ""));
  for (const char* part : {"/LUTs", "/LUTs/film", "/LUTs/film/cache"}) {
    struct stat st {};
    // Looks under the link's target, which shows that the folders were made there; lstat would
    // report a link as a link, not as the folder behind it.
    ASSERT_EQ(::lstat((folder / "real-root" + part).c_str(), &st), 0) << part;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << part;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << part;
  }

  // The walks above made only the film branch, so opening the writer has to make LUTs/print
  // itself.
  auto writer = open_writer_below(root, "/LUTs/print/p.mlut");
  ASSERT_TRUE(writer) << writer.error().message();
  EXPECT_FALSE(writer->write("profile"));
  EXPECT_FALSE(writer->commit(0644));
  std::ifstream written(folder / "real-root/LUTs/print/p.mlut");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "profile");
  EXPECT_FALSE(walk_to_folder(root, root + "/LUTs/print"));
}

}  // namespace
}  // namespace vantrell
