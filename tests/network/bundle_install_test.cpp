#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "network/bundle_profile_info.h"
#include "network/bundle_updates_manager.h"
#include "tests/network/bundle_fixture.h"

namespace vantrell::network::testing {
namespace {

namespace fs = std::filesystem;
using common::profile::BundleUpdatesManager;
using common::profile::list_profile_files;

const std::string kReferences =
    R"({"camera_vendors":[{"id":"arri","name":"Arri"}],"camera_models":[],"camera_formats":[]})";

class InstallTest : public BundleTest {
 protected:
  std::optional<Error> install(const std::string& bundle_path, std::shared_ptr<platform::User> user = nullptr) {
    const BundleUpdatesManager manager("https://127.0.0.1:1/raw_profiles.zqjbundle", user ? user : user_, "", key_);
    return rejection(manager.update_container(bundle_path));
  }

  // Two films (one without nsISOIndex), a print medium, a camera and references.json.
  std::map<std::string, std::string> files() const {
    return {{"film/kodak.mlut", film_file("kodak", 3)},
            {"film/fuji.mlut", film_file("fuji", 1, {{"nsISOIndex", "200"}, {"nsisVideoEnabled", "True"}})},
            {"print/p2383.mlut", film_file("p2383", 2)},
            {"camera/arri-alexa-logc.clut", camera_file("arri-alexa-logc", {{"nscaption", "LogC"}})},
            {"references.json", kReferences}};
  }

  std::vector<std::string> films() const { return user_->get_film_storage()->get_profiles(-1); }
  std::vector<std::string> prints() const { return user_->get_print_storage()->get_profiles(-1); }
  std::vector<std::string> cameras() const { return user_->get_camera_storage()->get_profiles(); }
};

TEST_F(InstallTest, FilmsPrintsAndCamerasGetPublishedRecords) {
  fs::create_directories(root() + "/LUTs/camera");
  std::ofstream(root() + "/LUTs/camera/old.clut.bak") << "not a profile file";
  const std::string path = bundle(layout(files()));

  EXPECT_EQ(install(path), std::nullopt);

  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(snapshot(temp_).empty());
  EXPECT_EQ(films(), (std::vector<std::string>{"fuji", "kodak"}));
  EXPECT_EQ(prints(), std::vector<std::string>{"p2383"});
  EXPECT_EQ(cameras(), std::vector<std::string>{"arri-alexa-logc"});

  const auto kodak = user_->get_film_storage()->get_profile("kodak", -1);
  ASSERT_TRUE(kodak) << kodak.error().message();
  EXPECT_TRUE(kodak->is_published);
  EXPECT_EQ(kodak->local_path, "/LUTs/film/kodak.mlut");
  EXPECT_EQ(kodak->ISO_index, 100);
  EXPECT_EQ(kodak->file_size, 3u);
  EXPECT_EQ(kodak->revision, 2);
  EXPECT_EQ(kodak->caption, "Caption of kodak");
  EXPECT_FALSE(kodak->is_video_enabled);
  const auto fuji = user_->get_film_storage()->get_profile("fuji", -1);
  ASSERT_TRUE(fuji);
  EXPECT_EQ(fuji->ISO_index, 200);
  EXPECT_TRUE(fuji->is_video_enabled);
  const auto print = user_->get_print_storage()->get_profile("p2383", -1);
  ASSERT_TRUE(print);
  EXPECT_TRUE(print->is_published);
  EXPECT_EQ(print->local_path, "/LUTs/print/p2383.mlut");
  EXPECT_EQ(print->file_size, 2u);
  const auto camera = user_->get_camera_storage()->get_profile("arri-alexa-logc", -1);
  ASSERT_TRUE(camera) << camera.error().message();
  EXPECT_TRUE(camera->is_published);
  EXPECT_EQ(camera->local_path, "/LUTs/camera/arri-alexa-logc.clut");
  EXPECT_EQ(camera->file_size, vantrell::testing::lut_image(7).size());
  EXPECT_EQ(camera->vendor_id, "arri");
  EXPECT_EQ(camera->caption, "LogC");
  const auto vendors = user_->get_camera_storage()->get_vendors();
  ASSERT_EQ(vendors.size(), 1u);
  EXPECT_EQ(vendors[0].id, "arri");
}

TEST_F(InstallTest, ANewerBundleReplacesFilesAndRecords) {
  ASSERT_EQ(install(bundle(layout(files()))), std::nullopt);
  auto newer = files();
  newer["film/kodak.mlut"] = film_file("kodak", 4, {{"nsrevision", "5"}});
  ASSERT_EQ(install(bundle(layout(newer))), std::nullopt);
  const auto kodak = user_->get_film_storage()->get_profile("kodak", -1);
  ASSERT_TRUE(kodak);
  EXPECT_EQ(kodak->revision, 5);
  EXPECT_EQ(kodak->file_size, 4u);
}

TEST_F(InstallTest, AnUndecipherableFilmStopsTheInstall) {
  auto bad = files();
  bad["film/bad.mlut"] = text(profile_writer::make_mlut_bytes({{"nsid", "bad"}}, vantrell::testing::lut_images(1),
                                                              vantrell::testing::test_key(9)));
  const auto error = install(bundle(layout(bad)));

  const std::string bad_path = user_->get_film_folder() + "/bad.mlut";
  const auto reader = film::read_mlut_file(bad_path, key_, "", true);
  ASSERT_FALSE(reader);
  EXPECT_EQ(error, reader.error());
  const auto listed = list_profile_files(user_->get_film_folder());
  const auto at = std::find(listed.begin(), listed.end(), "bad.mlut");
  std::vector<std::string> stored;
  for (auto it = listed.begin(); it != at; ++it) stored.push_back(it->substr(0, it->size() - 5));
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(films(), stored);
  EXPECT_TRUE(prints().empty());
  EXPECT_TRUE(cameras().empty());
  EXPECT_TRUE(user_->get_camera_storage()->get_vendors().empty());
}

TEST_F(InstallTest, ReferencesTable) {
  struct Case {
    const char* name;
    std::optional<std::string> references;  // nothing: not in the bundle
    std::optional<std::string> error;       // the rejection's text after the fixed start
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, "it cannot be opened"},
      {"not JSON", "{\"camera_vendors\": [", ""},
      {"JSON with a comment", "{} // none", ""},
      {"an empty object", "{}", std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove(root() + "/LUTs/references.json");
    auto bundled = files();
    bundled.erase("references.json");
    if (test.references) bundled["references.json"] = *test.references;
    const auto error = install(bundle(layout(bundled)));
    EXPECT_EQ(films(), (std::vector<std::string>{"fuji", "kodak"}));
    EXPECT_EQ(prints(), std::vector<std::string>{"p2383"});
    EXPECT_TRUE(user_->get_camera_storage()->get_vendors().empty());
    if (!test.error) {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_EQ(cameras(), std::vector<std::string>{"arri-alexa-logc"});
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->value(), 400);
    EXPECT_TRUE(error->message().starts_with("Vantrell error: references.json could not be read: " + *test.error))
        << error->message();
    EXPECT_TRUE(cameras().empty());
  }
}

TEST_F(InstallTest, NoPrintFilesAndAReadOnlyContainer) {
  auto bundled = files();
  bundled.erase("print/p2383.mlut");
  std::vector<fake_service::ZipEntry> entries;
  for (const auto& entry : layout(bundled)) {
    if (entry.name != "LUTs/print/") entries.push_back(entry);
  }
  EXPECT_EQ(install(bundle(entries)), std::nullopt);
  EXPECT_EQ(films().size(), 2u);
  EXPECT_TRUE(prints().empty());
  EXPECT_EQ(cameras().size(), 1u);

  auto read_only = platform::User::open("com.test.profiles", {.root_path = root(), .read_only = true, .test_mode = false});
  ASSERT_TRUE(read_only) << read_only.error().message();
  auto newer = files();
  newer["film/new.mlut"] = film_file("new", 1);
  EXPECT_EQ(install(bundle(layout(newer)), *read_only), Error(604, "Profile db is read only"));
  EXPECT_TRUE(fs::exists(root() + "/LUTs/print/p2383.mlut"));
  EXPECT_TRUE(fs::exists(root() + "/LUTs/film/new.mlut"));
  EXPECT_EQ(films().size(), 2u);
}

// A folder link planted at LUTs/print of an open container: the install stops at it, naming the
// path, and neither the print profile nor its row lands where the link points.
TEST_F(InstallTest, ALinkedPrintFolderIsRefusedAndNothingIsWrittenOutside) {
  const std::string outside = folder_ / "outside";
  fs::create_directories(outside);
  fs::remove_all(root() + "/LUTs/print");
  fs::create_directory_symlink(outside, root() + "/LUTs/print");

  const auto error = install(bundle(layout(files())));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->value(), 400);
  EXPECT_TRUE(error->message().starts_with("Can't copy directory: " + temp_ + "/")) << error->message();
  const std::string refusal = root() + "/LUTs/print is not used: it is a symbolic link";
  EXPECT_TRUE(error->message().ends_with(" -> " + root() + ": " + refusal)) << error->message();
  EXPECT_TRUE(snapshot(outside).empty());
  EXPECT_TRUE(snapshot(temp_).empty());
  EXPECT_TRUE(prints().empty());
  EXPECT_TRUE(films().empty());
}

TEST(InstalledRecordTest, PropertiesAndTheirFallBacks) {
  vantrell::testing::TempFolder folder;
  const Bytes key = vantrell::testing::test_key(5);
  const auto film = [&](const std::string& name, const XmpProperties& properties) {
    const std::string path = folder / name;
    vantrell::testing::write_bytes(path, profile_writer::make_mlut_bytes(properties, vantrell::testing::lut_images(2), key));
    const auto document = film::read_mlut_file(path, key, "", true);
    if (!document) throw std::runtime_error(document.error().message());
    return film::mlut_to_profile_info(*document, "/LUTs/film/" + name);
  };
  const auto full = film("k.mlut", {{"nsid", "k"}, {"nscaption", "K"}, {"nsauthor", "A"}, {"nsrevision", "4"},
                                    {"nsfilmType", "2"}, {"nscolorType", "1"}, {"datetime", "2024-01-02T03:04:05Z"},
                                    {"nsISOIndex", "400"}, {"nsexpandBlendingMode", "3"}, {"nsexpandImpact", "0.5"},
                                    {"nsisPhotoEnabled", "True"}, {"nsisVideoEnabled", "False"}});
  EXPECT_EQ(nlohmann::json(full), nlohmann::json({{"id", "k"}, {"url", ""}, {"file_size", 2}, {"revision", 4},
                                                  {"updated_at", 0}, {"local_path", "/LUTs/film/k.mlut"},
                                                  {"caption", "K"}, {"description", ""}, {"author", "A"},
                                                  {"maintainer", ""}, {"tags", ""}, {"is_published", true},
                                                  {"is_photo_enabled", true}, {"is_video_enabled", false},
                                                  {"download_count", 0}, {"datetime", 1704164645},
                                                  {"ISO_index", 400}, {"expand_mode", 3}, {"expand_impact", 0.5},
                                                  {"color_type", 1}, {"film_type", 2},
                                                  {"exports", {{"count", 0}, {"files", 0}}}}));
  const auto bare = film("bare.mlut", {{"nsrevision", "1"}});
  EXPECT_EQ(bare.id, "bare");
  EXPECT_EQ(bare.ISO_index, 100);
  EXPECT_EQ(bare.expand_impact, 1.0f);
  EXPECT_EQ(bare.expand_mode, 0);
  EXPECT_FALSE(bare.is_photo_enabled);
  EXPECT_GT(bare.datetime, 1704164645);

  const std::string camera_path = folder / "c.clut";
  const Bytes lut = vantrell::testing::lut_image(3);
  vantrell::testing::write_bytes(camera_path, profile_writer::make_clut_bytes({{"nsvendor", "arri"}, {"nsmodel", "alexa"},
                                                                             {"nsformat", "logc"}, {"nsrevision", "6"},
                                                                             {"nsisVideoEnabled", "True"}},
                                                                            lut, key));
  const auto document = camera::read_clut_file(camera_path, key, "", true);
  ASSERT_TRUE(document);
  const auto camera = camera::clut_to_profile_info(*document, "/LUTs/camera/c.clut");
  EXPECT_EQ(nlohmann::json(camera), nlohmann::json({{"id", "arri-alexa-logc"}, {"url", ""}, {"file_size", lut.size()},
                                                    {"revision", 6}, {"updated_at", 0},
                                                    {"local_path", "/LUTs/camera/c.clut"}, {"caption", ""},
                                                    {"description", ""}, {"author", ""}, {"maintainer", ""},
                                                    {"tags", ""}, {"is_published", true},
                                                    {"is_photo_enabled", false}, {"is_video_enabled", true},
                                                    {"vendor_id", "arri"}, {"model_id", "alexa"},
                                                    {"format_id", "logc"}}));
}

TEST(ListProfileFilesTest, RegularFilesEndingInMlutOrClut) {
  vantrell::testing::TempFolder folder;
  for (const char* name : {"a.mlut", "b.clut", "cmlut", "d.clut.bak", "e.MLUT", "f.db"}) {
    std::ofstream(folder / name) << "x";
  }
  fs::create_directory(folder / "g.mlut");
  fs::create_symlink(folder / "a.mlut", folder / "h.mlut");
  auto names = list_profile_files(folder.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.mlut", "b.clut", "cmlut"}));
  EXPECT_TRUE(list_profile_files(folder / "missing").empty());
}

}  // namespace
}  // namespace vantrell::network::testing
