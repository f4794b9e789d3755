/*
 * Runs the folder copy and the bundle extraction on real temporary folders and compares whole
 * trees before and after. Inputs are written with put() or packed by bundle(), and snapshot()
 * turns the outcome into a map that one equality check compares. The copy is tested by itself
 * first. The extraction tests then add what lies around it: progress reports, the temporary folder
 * left empty, and a destination that keeps its contents when a step fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "network/copy_tree.h"
#include "network/profiles_bundle.h"
#include "tests/network/bundle_fixture.h"

namespace vantrell::network::testing {
namespace {

namespace fs = std::filesystem;
using common::profile::copy_tree;
using common::profile::ProfilesBundle;

// An ofstream does not create folders and fails silently here, so the parents are made first. An
// existing file is truncated, which lets a test overwrite one.
void put(const std::string& path, const std::string& data) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

TEST(CopyTreeTest, CopiesFoldersAndFilesAndKeepsTheRest) {
  vantrell::testing::TempFolder folder;
  const std::string source = folder / "source";
  const std::string destination = folder / "destination";
  put(source + "/LUTs/film/a.mlut", "new a");
  put(source + "/LUTs/references.json", "{}");
  fs::create_directories(source + "/LUTs/camera");
  // The link has an ordinary profile name but is left out: the expected tree holds neither a
  // "<link>" entry for it nor a file with the target's bytes.
  fs::create_symlink("/etc/passwd", source + "/LUTs/film/link.mlut");
  put(destination + "/LUTs/film/a.mlut", "old a");
  put(destination + "/LUTs/film/kept.mlut", "kept");
  // Part files named after a hidden target, six characters and ".part" are removed by the copy,
  // while kept.mlut, which the source lacks as well, stays.
  put(destination + "/LUTs/film/.a.mlut.Xy12Zq.part", "left by a killed copy");
  put(destination + "/LUTs/.references.json.AbCdEf.part", "left by a killed copy");

  EXPECT_FALSE(copy_tree(source, destination));
  EXPECT_EQ(snapshot(destination), (TreeSnapshot{{"LUTs", "<folder>"},
                                                 {"LUTs/camera", "<folder>"},
                                                 {"LUTs/film", "<folder>"},
                                                 {"LUTs/film/a.mlut", "new a"},
                                                 {"LUTs/film/kept.mlut", "kept"},
                                                 {"LUTs/references.json", "{}"}}));

  // A file in the destination's place and a missing source both give 400; the text is fixed only
  // for the first.
  put(folder / "a-file", "not a folder");
  EXPECT_EQ(copy_tree(source, folder / "a-file"), Error(400, folder / "a-file" + " is not a folder"));
  EXPECT_EQ(copy_tree(folder / "missing", destination).value(), 400);
}

// A link planted anywhere in the destination stops the copy there, naming its path; nothing is
// written where it points.
TEST(CopyTreeTest, LinksInTheDestinationAreNotFollowed) {
  vantrell::testing::TempFolder folder;
  const std::string source = folder / "source";
  const std::string destination = folder / "destination";
  const std::string outside = folder / "outside";
  put(source + "/LUTs/print/p.mlut", "print");
  fs::create_directories(destination + "/LUTs");
  fs::create_directories(outside);
  // The deeper link is tried first, then the one above it. Each round clears LUTs and makes only
  // the parent of the planted path, so the link itself can be created: for "/LUTs/print" the
  // parent is LUTs, for "/LUTs" it is the destination.
  for (const std::string planted : {"/LUTs/print", "/LUTs"}) {
    SCOPED_TRACE(planted);
    fs::remove_all(destination + "/LUTs");
    fs::create_directories(fs::path(destination + planted).parent_path());
    fs::create_directory_symlink(outside, destination + planted);
    EXPECT_EQ(copy_tree(source, destination),
              Error(400, destination + planted + " is not used: it is a symbolic link"));
    // Anything written through the link would show up in this folder.
    EXPECT_TRUE(snapshot(outside).empty());
    fs::remove(destination + planted);
  }
}

using ExtractTest = BundleTest;

TEST_F(ExtractTest, ReplacesSamePathFilesWholeAndKeepsOthers) {
  put(root() + "/LUTs/film/a.mlut", "old a");
  put(root() + "/LUTs/film/kept.mlut", "kept");
  std::vector<float> reports;
  const std::string path = bundle({{"LUTs/", ""}, {"LUTs/film/", ""}, {"LUTs/film/a.mlut", "new a"},
                                   {"LUTs/references.json", "{}"}});
  // The expected tree starts from the present one and changes two entries, so kept.mlut and
  // whatever else is under root() must come through untouched.
  TreeSnapshot expected = snapshot(root());
  expected["LUTs/film/a.mlut"] = "new a";
  expected["LUTs/references.json"] = "{}";

  EXPECT_EQ(rejection(ProfilesBundle::extract(path, root(), [&](float p) { reports.push_back(p); })), std::nullopt);
  EXPECT_EQ(snapshot(root()), expected);
  // The reports fit 100 * i / 4 for the bundle's four entries, folders counted: 0, 25, 50, 75.
  // There is no closing report of 100.
  EXPECT_EQ(reports, (std::vector<float>{0, 25, 50, 75}));
  EXPECT_TRUE(snapshot(temp_).empty());

  // An empty callback is accepted, and extracting the same bundle over its own result changes
  // nothing.
  EXPECT_EQ(rejection(ProfilesBundle::extract(path, root(), {})), std::nullopt);
  EXPECT_EQ(snapshot(root()), expected);
}

TEST_F(ExtractTest, FailuresLeaveTheContainerAsItWas) {
  put(root() + "/LUTs/film/a.mlut", "old a");
  const TreeSnapshot before = snapshot(root());
  // The damaged entry comes last, after a good a.mlut. Writing straight into the container would
  // already have replaced "old a" by the time the error is met.
  const std::string corrupt = bundle({{"LUTs/", ""}, {"LUTs/film/", ""}, {"LUTs/film/a.mlut", "new a"},
                                      {"LUTs/film/b.mlut", "corrupt data of b", 0, true}});
  EXPECT_EQ(rejection(ProfilesBundle::extract(corrupt, root(), {})),
            Error(400, "Error reading archive entry: LUTs/film/b.mlut"));
  EXPECT_EQ(snapshot(root()), before);
  EXPECT_TRUE(snapshot(temp_).empty());

  // A file that is no archive at all fails on opening, before any entry is named.
  const std::string html = folder_ / "error-body";
  put(html, "<html>500</html>");
  EXPECT_EQ(rejection(ProfilesBundle::extract(html, root(), {})), Error(400, "Error opening archive: " + html));
  EXPECT_EQ(snapshot(root()), before);

  const std::string not_a_folder = folder_ / "a-file";
  put(not_a_folder, "x");
  // This bundle is readable, so the failure comes from the copy into the destination. The message
  // holds a temporary path that differs between runs, hence the separate checks of its start and
  // end.
  const auto error = rejection(ProfilesBundle::extract(bundle({{"LUTs/", ""}}), not_a_folder, {}));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->value(), 400);
  EXPECT_TRUE(error->message().starts_with("Can't copy directory: " + temp_ + "/")) << error->message();
  EXPECT_TRUE(error->message().ends_with(" -> " + not_a_folder + ": " + not_a_folder + " is not a folder"))
      << error->message();
  EXPECT_TRUE(snapshot(temp_).empty());

  ::setenv("TEMP", (folder_ / "no-such-folder").c_str(), 1);
  // TEMP now names a folder that does not exist. The corrupt bundle would give the entry error if
  // it were read, so this text shows that the temporary folder is made first.
  EXPECT_EQ(rejection(ProfilesBundle::extract(corrupt, root(), {})), Error(400, "Can't create archive temporary folder"));
}

}  // namespace
}  // namespace vantrell::network::testing
