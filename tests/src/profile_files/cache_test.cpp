/*
 * Follows the side file that a profile read leaves in the cache folder: when it is written, when
 * it answers in place of the profile file and when it must be passed over. The tests write a
 * profile file, read it to create the side file, then change one of the two and read again. The
 * nsid property serves as the marker, because the value that comes back tells which copy was used.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/files.h"
#include "src/container/user.h"
#include "src/profile_files/clut_reader.h"
#include "src/profile_files/meta_cache.h"
#include "src/profile_files/mlut_reader.h"
#include "tests/src/profile_files/profile_fixture.h"
#include "tests/support/fifo.h"

namespace vantrell {
namespace {

using testing::lut_images;
using testing::test_key;

const Bytes kKey = test_key(3);

class ProfileCache : public ::testing::Test {
 protected:
  void write_film(const std::string& nsid, int luts, int first_tag) {
    profile_writer::write_profile_file(
        path_, profile_writer::make_mlut_bytes({{"nsid", nsid}}, lut_images(luts, first_tag), kKey));
  }
  // False lets a usable side file answer; true goes to the profile file and writes the side file
  // again.
  nonstd::expected<film::MlutDocument, Error> read(bool cache_flag, const Bytes& key = kKey) {
    return film::read_mlut_file(path_, key, cache_, cache_flag);
  }
  std::string meta() const { return profile_files::meta_path(cache_, path_); }

  testing::TempFolder folder_;
  std::string path_ = folder_ / "film.mlut";
  // The fixture does not create this folder, so the first read has to, and with private access.
  std::string cache_ = folder_ / "LUTs/film/cache";
};

TEST_F(ProfileCache, WritesAPrivateSideFileWithSealedPayloads) {
  write_film("a", 2, 0);
  // There is no side file yet, so even with the flag false this parses the profile file and writes
  // the cached copy.
  ASSERT_TRUE(read(false).has_value());
  EXPECT_EQ(meta(), cache_ + "/film.mlut.meta");
  EXPECT_EQ(testing::mode_of(meta()), 0600u);
  EXPECT_EQ(testing::mode_of(cache_), 0700u);
  const auto json = nlohmann::json::parse(testing::read_text(meta()));
  EXPECT_EQ(json.at("properties").at("nsid"), "a");
  // One payload per image: write_film was asked for 2.
  EXPECT_EQ(json.at("payloads").size(), 2u);
  // The cached payloads need the key as much as the file's own.
  const auto wrong = read(false, test_key(4));
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error().value(), 604);
}

TEST_F(ProfileCache, FlagFalseServesTheCachedCopyAndFlagTrueParsesTheFile) {
  write_film("a", 1, 0);
  ASSERT_TRUE(read(true).has_value());
  // Mark the cached copy, so its use shows.
  auto json = nlohmann::json::parse(testing::read_text(meta()));
  json["properties"]["nsid"] = "from cache";
  // Only nsid differs from what the read wrote, so the side file still matches its source and is
  // accepted.
  testing::write_bytes(meta(), [&] { const auto t = json.dump(); return Bytes(t.begin(), t.end()); }());

  EXPECT_EQ(read(false)->properties.at("nsid"), "from cache");
  EXPECT_EQ(read(true)->properties.at("nsid"), "a");  // and the cached copy is written again
  EXPECT_EQ(read(false)->properties.at("nsid"), "a");
}

TEST_F(ProfileCache, ChangedSourceIsReadAgain) {
  write_film("old", 1, 0);
  ASSERT_EQ(read(false)->properties.at("nsid"), "old");

  // Replaced through a rename, as the writer and the download do: same size, new inode.
  write_film("new", 1, 5);
  auto document = read(false);
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->properties.at("nsid"), "new");
  EXPECT_EQ(xmp_document_field(*document), lut_images(1, 5));

  // Rewritten in place with other content.
  testing::write_bytes(path_, profile_writer::make_mlut_bytes({{"nsid", "third"}}, lut_images(3, 7), kKey));
  document = read(false);
  EXPECT_EQ(document->properties.at("nsid"), "third");
  EXPECT_EQ(xmp_document_field(*document), lut_images(3, 7));
}

TEST_F(ProfileCache, DamagedSideFileFallsBackToTheFile) {
  write_film("a", 1, 0);
  ASSERT_TRUE(read(false).has_value());
  // An empty file, JSON that breaks off, JSON of the wrong type, and an object with a version but
  // none of the other fields. Each must lead to a normal read of the profile file, not to an
  // error.
  for (const char* damage : {"", "{", "[]", R"({"version":1})"}) {
    SCOPED_TRACE(damage);
    testing::write_bytes(meta(), Bytes(damage, damage + std::char_traits<char>::length(damage)));
    const auto document = read(false);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->properties.at("nsid"), "a");
  }
}

// A FIFO without a writer holds no read up: at the side file the file itself is read (and the side
// file written anew), at the profile file the read fails with its own error.
TEST_F(ProfileCache, FifosAreRefusedWithoutWaiting) {
  write_film("a", 1, 0);
  ASSERT_TRUE(read(false).has_value());
  const testing::Fifo side(meta());
  // The outer result is empty if the read did not finish in time; the inner one is the read's own
  // outcome. That is why both are checked.
  const auto document = side.read_in_time([&] { return read(false); });
  ASSERT_TRUE(document) << "the read waited on the side file";
  ASSERT_TRUE(document->has_value()) << document->error().message();
  EXPECT_EQ((*document)->properties.at("nsid"), "a");
  struct stat st {};
  // lstat looks at the name itself, so a regular file here means that the FIFO was replaced and
  // not written into.
  ASSERT_EQ(::lstat(meta().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));

  const testing::Fifo file(path_);
  // The flag is true because the side file written just above could otherwise answer without the
  // profile file being opened.
  const auto refused = file.read_in_time([&] { return read(true); });
  ASSERT_TRUE(refused) << "the read waited on the profile file";
  ASSERT_FALSE(refused->has_value());
  EXPECT_EQ(refused->error().value(), 602);
  EXPECT_TRUE(refused->error().message().ends_with(path_ + " could not be opened or found"))
      << refused->error().message();
}

TEST_F(ProfileCache, SideFileOthersCouldHaveWrittenIsNotUsed) {
  write_film("a", 1, 0);
  ASSERT_TRUE(read(true).has_value());
  auto json = nlohmann::json::parse(testing::read_text(meta()));
  json["properties"]["nsid"] = "planted";
  const std::string planted = json.dump();
  testing::write_bytes(meta(), Bytes(planted.begin(), planted.end()));
  // Shows first that the planted copy is accepted as it stands, so the refusals below come from
  // the mode and the link and not from its content.
  ASSERT_EQ(read(false)->properties.at("nsid"), "planted");  // trusted while private

  ::chmod(meta().c_str(), 0620);
  // Mode 0620 lets the group write, which is enough for the side file to be passed over.
  EXPECT_EQ(read(false)->properties.at("nsid"), "a");

  // The planted copy reached through a link.
  const std::string kept = folder_ / "kept.meta";
  // Same accepted content and mode 0600, so the link is the only thing left to refuse.
  testing::write_bytes(kept, Bytes(planted.begin(), planted.end()));
  ::chmod(kept.c_str(), 0600);
  // symlink fails if the name exists, so the side file has to go first.
  ASSERT_EQ(::unlink(meta().c_str()), 0);
  ASSERT_EQ(::symlink(kept.c_str(), meta().c_str()), 0);
  EXPECT_EQ(read(false)->properties.at("nsid"), "a");
}

TEST(ProfileCacheInContainer, UsesTheUsersFoldersAndKinds) {
  testing::TempFolder folder;
  platform::ContainerOptions options;
  options.root_path = folder / "root";
  auto user = platform::User::open("container-1", options);
  ASSERT_TRUE(user.has_value()) << user.error().message();
  const auto& u = **user;
  ASSERT_FALSE(create_directories(u.get_film_folder()));
  ASSERT_FALSE(create_directories(u.get_camera_folder()));

  const std::string film = u.get_film_file_path("film-1");
  const std::string camera = u.get_camera_file_path("cam-1");
  profile_writer::write_profile_file(film, profile_writer::make_mlut_bytes({{"nsid", "film-1"}}, lut_images(2), kKey));
  profile_writer::write_profile_file(camera, profile_writer::make_clut_bytes({{"nsid", "cam-1"}}, testing::lut_image(1), kKey));

  // The flag is true, yet both reads still leave a side file, each in its own kind's cache folder.
  ASSERT_TRUE(film::read_mlut_file(film, kKey, u.get_film_cache_folder(), true).has_value());
  ASSERT_TRUE(camera::read_clut_file(camera, kKey, u.get_camera_cache_folder(), true).has_value());
  EXPECT_EQ(testing::mode_of(u.get_film_cache_folder() + "/film-1.mlut.meta"), 0600u);
  EXPECT_EQ(testing::mode_of(u.get_camera_cache_folder() + "/cam-1.clut.meta"), 0600u);
  // The side file of one kind is not taken for the other kind.
  ASSERT_EQ(::rename((u.get_film_cache_folder() + "/film-1.mlut.meta").c_str(),
                     (u.get_camera_cache_folder() + "/cam-1.clut.meta").c_str()), 0);
  // Read with the flag false, so the moved film side file would be used if its kind were not
  // checked. The expected "cam-1" shows that the camera file was parsed.
  const auto read = camera::read_clut_file(camera, kKey, u.get_camera_cache_folder(), false);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->properties.at("nsid"), "cam-1");
}

}  // namespace
}  // namespace vantrell
