#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "network/bundle_unpack.h"
#include "tests/network/fake_service/zip_writer.h"
#include "tests/network/tree_snapshot.h"
#include "tests/support/temp_folder.h"

namespace vantrell::network::testing {
namespace {

namespace fs = std::filesystem;
using common::profile::BundlePlace;
using common::profile::bundle_place;
using common::profile::unpack_bundle;
using fake_service::make_zip;
using fake_service::ZipEntry;

TEST(BundlePlaceTest, OnlyTheBundleLayoutIsPlaced) {
  struct Case {
    const char* name;
    std::optional<BundlePlace> place;
  };
  const std::vector<Case> cases = {
      {"LUTs/", BundlePlace{"LUTs", true}},
      {"LUTs/film/", BundlePlace{"LUTs/film", true}},
      {"LUTs/print/", BundlePlace{"LUTs/print", true}},
      {"LUTs\\camera\\", BundlePlace{"LUTs/camera", true}},
      {"LUTs/film/kodak.mlut", BundlePlace{"LUTs/film/kodak.mlut", false}},
      {"LUTs/camera/arri-alexa-logc.clut", BundlePlace{"LUTs/camera/arri-alexa-logc.clut", false}},
      {"LUTs\\print\\p.mlut", BundlePlace{"LUTs/print/p.mlut", false}},
      {"LUTs/film/nodot_mlut", BundlePlace{"LUTs/film/nodot_mlut", false}},
      {"LUTs/references.json", BundlePlace{"LUTs/references.json", false}},
      {"", std::nullopt},
      {"/", std::nullopt},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"LUTs/../LUTs/film/x.mlut", std::nullopt},
      {"LUTs/./film/x.mlut", std::nullopt},
      {"/abs", std::nullopt},
      {"/LUTs/film/x.mlut", std::nullopt},
      {"C:x", std::nullopt},
      {"C:/x", std::nullopt},
      {"C:/LUTs/film/x.mlut", std::nullopt},
      {"..\\x", std::nullopt},
      {"a\\..\\..\\x", std::nullopt},
      {"LUTs//film/x.mlut", std::nullopt},
      {"LUTs/film/..mlut", std::nullopt},
      {"LUTs/film/.hidden.mlut", std::nullopt},
      {"LUTs/film/film_profiles_1_4.db", std::nullopt},
      {"LUTs/camera/camera_profile_1_4.db", std::nullopt},
      {"LUTs/film/cache/", std::nullopt},
      {"LUTs/film/cache/x.mlut", std::nullopt},
      {"LUTs/film/x.mlut/", std::nullopt},
      {"LUTs/film/x.mlut.part", std::nullopt},
      {"LUTs/references.json/", std::nullopt},
      {"LUTs/film/references.json", std::nullopt},
      {"LUTs/other/x.mlut", std::nullopt},
      {"LUTs/x.mlut", std::nullopt},
      {"settings.json", std::nullopt},
      {"identity.json", std::nullopt},
      {"x.mlut", std::nullopt},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(bundle_place(test.name), test.place) << '"' << test.name << '"';
  }
  EXPECT_EQ(bundle_place(std::string("LUTs/film/a\0b.mlut", 18)), std::nullopt);
}

ZipEntry folder(const std::string& name) { return {name, ""}; }
ZipEntry file(const std::string& name, const std::string& data) { return {name, data}; }

class UnpackTest : public ::testing::Test {
 protected:
  // The archive written next to the destination's parent.
  std::string archive(const std::vector<ZipEntry>& entries) {
    const std::string path = folder_ / "bundle.zip";
    std::ofstream(path, std::ios::binary) << make_zip(entries);
    return path;
  }

  vantrell::testing::TempFolder folder_;
  const std::string parent_ = folder_ / "parent";
  const std::string destination_ = parent_ + "/dest";
};

TEST_F(UnpackTest, HostileEntriesWriteNothingOutsideTheLayout) {
  fs::create_directories(parent_);
  std::ofstream(parent_ + "/kept") << "kept";
  const std::vector<ZipEntry> entries = {
      folder("LUTs/"),
      folder("LUTs/film/"),
      folder("LUTs/film/cache/"),
      file("../x", "escape"),
      file("a/../../x", "escape"),
      file("/abs-vantrell-bundle-test", "escape"),
      file("C:x", "drive"),
      file("C:/x", "drive"),
      file("..\\x", "escape"),
      file("a\\..\\..\\x", "escape"),
      file("", "empty"),
      {"LUTs/film/link.mlut", "/etc/passwd", S_IFLNK | 0777},
      {"LUTs/film/fifo.mlut", "", S_IFIFO | 0600},
      file("LUTs/film/film_profiles_1_4.db", "not a store"),
      file("settings.json", "{}"),
      file("LUTs/film/cache/x.mlut", "cached"),
      {"LUTs/film/good.mlut", "good", S_IFREG | 0644},
  };
  const std::string path = archive(entries);
  const TreeSnapshot before = snapshot(folder_.path());

  EXPECT_FALSE(unpack_bundle(path, destination_, {}));

  TreeSnapshot expected = before;
  expected["parent/dest"] = "<folder>";
  expected["parent/dest/LUTs"] = "<folder>";
  expected["parent/dest/LUTs/film"] = "<folder>";
  expected["parent/dest/LUTs/film/good.mlut"] = "good";
  EXPECT_EQ(snapshot(folder_.path()), expected);
  EXPECT_FALSE(fs::exists("/abs-vantrell-bundle-test"));
  struct stat st {};
  ASSERT_EQ(::stat((destination_ + "/LUTs/film/good.mlut").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((destination_ + "/LUTs/film").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(UnpackTest, ProgressFolderOrderAndEmptyArchives) {
  std::vector<float> reports;
  const auto record = [&](float percent) { reports.push_back(percent); };

  const std::string four = archive({folder("LUTs/"), file("LUTs/film/early.mlut", "early"), folder("LUTs/film/"),
                                    file("LUTs/film/late.mlut", "late")});
  EXPECT_FALSE(unpack_bundle(four, destination_, record));
  EXPECT_EQ(reports, (std::vector<float>{0, 25, 50, 75}));
  EXPECT_EQ(snapshot(destination_), (TreeSnapshot{{"LUTs", "<folder>"},
                                                 {"LUTs/film", "<folder>"},
                                                 {"LUTs/film/late.mlut", "late"}}));

  reports.clear();
  const std::string nested = parent_ + "/new/deeper";
  EXPECT_FALSE(unpack_bundle(archive({}), nested, record));
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_TRUE(snapshot(nested).empty());
}

TEST_F(UnpackTest, FailuresRemoveThePartlyWrittenFile) {
  const std::string corrupt = archive({folder("LUTs/"), folder("LUTs/film/"), file("LUTs/film/a.mlut", "first"),
                                       {"LUTs/film/b.mlut", std::string(20000, 'b') + "unique tail", 0, true},
                                       file("LUTs/film/c.mlut", "never")});
  EXPECT_EQ(unpack_bundle(corrupt, destination_, {}),
            Error(400, "Error reading archive entry: LUTs/film/b.mlut"));
  EXPECT_EQ(snapshot(destination_), (TreeSnapshot{{"LUTs", "<folder>"},
                                                 {"LUTs/film", "<folder>"},
                                                 {"LUTs/film/a.mlut", "first"}}));

  const std::string text = folder_ / "not-a-zip";
  std::ofstream(text) << "<html>404</html>";
  EXPECT_EQ(unpack_bundle(text, folder_ / "other", {}), Error(400, "Error opening archive: " + text));
  EXPECT_EQ(unpack_bundle(folder_ / "missing", folder_ / "other", {}),
            Error(400, "Error opening archive: " + (folder_ / "missing")));
  EXPECT_FALSE(fs::exists(folder_ / "other"));
}

TEST_F(UnpackTest, OverLargeEntriesAreSkipped) {
  const std::string path = archive({folder("LUTs/"), folder("LUTs/film/"), file("LUTs/film/big.mlut", std::string(65, 'x')),
                                    file("LUTs/film/small.mlut", std::string(64, 'y'))});
  EXPECT_FALSE(unpack_bundle(path, destination_, {}, 64));
  EXPECT_EQ(snapshot(destination_), (TreeSnapshot{{"LUTs", "<folder>"},
                                                 {"LUTs/film", "<folder>"},
                                                 {"LUTs/film/small.mlut", std::string(64, 'y')}}));
}

TEST_F(UnpackTest, NothingIsWrittenThroughALinkInTheDestination) {
  const std::string outside = folder_ / "outside";
  fs::create_directories(outside + "/film");
  std::ofstream(outside + "/references.json") << "outside";
  fs::create_directories(destination_ + "/LUTs");
  fs::create_directory_symlink(outside + "/film", destination_ + "/LUTs/film");
  fs::create_symlink(outside + "/references.json", destination_ + "/LUTs/references.json");
  const TreeSnapshot before = snapshot(outside);

  const std::string path = archive({folder("LUTs/"), folder("LUTs/film/"), file("LUTs/film/x.mlut", "x"),
                                    file("LUTs/references.json", "{}")});
  EXPECT_FALSE(unpack_bundle(path, destination_, {}));
  EXPECT_EQ(snapshot(outside), before);
}

}  // namespace
}  // namespace vantrell::network::testing
