// The verify steps over real stores and profile files in a temporary container.
#include "fetcher/verify_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "crypto/md5.h"
#include "fetcher/state.h"
#include "src/container/user.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_folder.h"

namespace vantrell::platform::fetcher {
namespace {

namespace fs = std::filesystem;
using action_t = state::action_t;

// A file that cannot be opened gives an empty string, so a missing side file shows up as a failed
// comparison with its digest.
std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the text is written out before the
// next line runs.
void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A container with its stores, a payload key, and recorders on the state's streams (the
// steps publish synchronously on the calling thread).
class VerifyStepsTest : public ::testing::Test {
 protected:
  VerifyStepsTest() : key_(32) {
    // The fixed seed gives the same 32 key bytes in each run, which keeps failures repeatable.
    std::mt19937 random(7);
    for (auto& byte : key_) byte = static_cast<std::uint8_t>(random());
    user_ = *User::open("com.test.verify", {.root_path = folder_.path() + "/root"});
    // The subscriptions all append to one list, so a test can check the order between actions,
    // errors, progress and reports. Film and camera progress give the same text; the kind in the
    // closing action tells them apart.
    s_.action_stream.get_observable().subscribe([this](const action_t& a) { events_.push_back(text(a)); });
    s_.error_stream.get_observable().subscribe(
        [this](const state::error_t& e) { events_.push_back("error " + std::to_string(e.error.value()) + " " + e.error.message()); });
    for (auto* progress : {&s_.film_progress, &s_.camera_progress}) {
      progress->get_observable().subscribe([this](std::uint64_t p) { events_.push_back("progress " + std::to_string(p)); });
    }
    for (auto* reports : {&s_.film_profile_info, &s_.camera_profile_info}) {
      reports->get_observable().subscribe(
          [this](const state::profile_info_t& r) { events_.push_back("report " + r.caption); });
    }
  }

  // An action {2, 8, 3} becomes "action 2 8 3", in the order type, kind, value.
  static std::string text(const action_t& a) {
    return "action " + std::to_string(a.type) + " " + std::to_string(a.kind) + " " + std::to_string(a.value);
  }

  // A film profile file and its row; `images` empty gives a file with one empty LUT.
  std::string add_film(const std::string& id, bool good = true) {
    const std::string path = user_->get_film_file_path(id);
    const Bytes image = profile_writer::encode_lut_image(profile_writer::identity_cube(2));
    // A bad film is three bytes, "not", at the right path. Its row below is the same as for a good
    // one, so the verify has to find the damage in the file.
    profile_writer::write_profile_file(path, good ? profile_writer::make_mlut_bytes({{"nsid", id}}, {image}, key_)
                                                  : Bytes{'n', 'o', 't'});
    common::profile::ProfileInfo info;
    info.id = id;
    info.caption = "Film " + id;
    // The row takes the path in the form selected by the second argument, while the file itself
    // was written through the form without it.
    info.local_path = user_->get_film_file_path(id, true);
    info.revision = 1;
    info.is_published = true;
    // This is EXPECT and not ASSERT because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_FALSE(user_->get_film_storage()->update_profile(info));
    return path;
  }

  std::string add_camera(const std::string& id, bool empty_payload) {
    const std::string path = user_->get_camera_file_path(id);
    // Unlike the bad film, an empty payload still gives a file built by the CLUT writer with the
    // right key; just the image inside has no bytes.
    const Bytes image =
        empty_payload ? Bytes{} : profile_writer::encode_lut_image(profile_writer::identity_cube(2));
    profile_writer::write_profile_file(path, profile_writer::make_clut_bytes({{"nsid", id}}, image, key_));
    vantrell::camera::ProfileInfo info;
    info.id = id;
    info.caption = "Camera " + id;
    info.local_path = user_->get_camera_file_path(id, true);
    info.revision = 1;
    info.is_published = true;
    EXPECT_FALSE(user_->get_camera_storage()->update_profile(info));
    return path;
  }

  // Clearing first means a test sees the events of this run alone, which matters to tests that
  // verify twice or index from the front.
  void verify(std::int32_t kind, const Bytes& key) {
    events_.clear();
    verify_stored_files(s_, kind, user_, key);
  }

  // Declared first, so it is destroyed last: the folder outlives the user and the stores opened
  // inside it.
  vantrell::testing::TempFolder folder_;
  Bytes key_;
  std::shared_ptr<User> user_;
  // The source of container events never emits, so the state starts no work of its own and the
  // events come from the direct calls in verify.
  state s_{rxcpp::observable<>::create<container_event>([](rxcpp::subscriber<container_event>) {})};
  std::vector<std::string> events_;
};

TEST_F(VerifyStepsTest, EmptyStoreIsDone) {
  verify(state::kVerifyFilms, key_);
  EXPECT_EQ(events_, (std::vector<std::string>{"progress 100", "action 2 8 0"}));
}

// Film a has a correct side file, b has one with an extra newline, and c has none. The verify must
// end with the bare digest in b and c.
TEST_F(VerifyStepsTest, MatchingAndRepairedSideFiles) {
  const std::string a = add_film("a"), b = add_film("b"), c = add_film("c");
  const std::string digest = *md5_file_hex(a);
  write_text(a + ".md5", digest);
  write_text(b + ".md5", *md5_file_hex(b) + "\n");
  verify(state::kVerifyFilms, key_);
  // With three films the progress is the whole part of 100/3, 200/3 and 300/3, that is 33, 66 and
  // 100. One more 100 closes the run, and the action carries the count 3.
  EXPECT_EQ(events_, (std::vector<std::string>{"report Film a", "progress 33", "report Film b", "progress 66",
                                               "report Film c", "progress 100", "progress 100", "action 2 8 3"}));
  EXPECT_EQ(read_text(b + ".md5"), *md5_file_hex(b));
  EXPECT_EQ(read_text(c + ".md5"), *md5_file_hex(c));
  // An MD5 digest has 128 bits, so it takes 32 hex digits. The size also shows that no newline was
  // written.
  EXPECT_EQ(read_text(c + ".md5").size(), 32u);
}

TEST_F(VerifyStepsTest, EmptyCameraPayloadsAreDeletedAndReported) {
  const std::string a = add_camera("a", true), b = add_camera("b", true);
  verify(state::kVerifyCameras, key_);
  // The list size is checked before indexing from the end, because a shorter list would make the
  // subtraction wrap around.
  ASSERT_GE(events_.size(), 3u);
  EXPECT_EQ(events_[events_.size() - 3], "progress 0");
  // For cameras the failure action comes before the error; the damaged film test expects the
  // opposite order. The two bad files share one message with the count 2.
  EXPECT_EQ(events_[events_.size() - 2], "action 3 10 0");
  EXPECT_EQ(events_.back(),
            "error 605 Vantrell error: 2 Camera Profiles could not be verified. Reopen Kavrinor and try check updates "
            "again");
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
}

TEST_F(VerifyStepsTest, DamagedFilmPublishesTheErrorBeforeTheFailure) {
  add_film("good");
  const std::string bad = add_film("bad", false);
  verify(state::kVerifyFilms, key_);
  ASSERT_GE(events_.size(), 2u);
  // Searching with rfind from position 0 can only match at the start, so this compares the prefix
  // and ignores the rest of the message.
  EXPECT_EQ(events_[events_.size() - 2].rfind("error 605 Vantrell error: 1 Film Profiles", 0), 0u);
  EXPECT_EQ(events_.back(), "action 3 8 0");
  EXPECT_FALSE(fs::exists(bad));
}

TEST_F(VerifyStepsTest, MissingFileReportsTheSystemText) {
  const std::string path = add_film("gone");
  // Removing the file leaves its row in the store, so the verify still tries the film and meets
  // the system's own error.
  fs::remove(path);
  verify(state::kVerifyFilms, key_);
  EXPECT_NE(std::find(events_.begin(), events_.end(), "error 605 No such file or directory"), events_.end());
  EXPECT_EQ(events_.back(), "action 3 8 0");
}

// A cache folder that cannot be made fails its own event, but never makes a good file bad.
TEST_F(VerifyStepsTest, UnwritableCacheDeletesNothing) {
  const std::string a = add_film("a"), b = add_film("b");
  fs::remove_all(user_->get_film_cache_folder());
  // A plain file at the folder's path stops the folder from being made. This works for a superuser
  // as well, where a read-only mode would not.
  write_text(user_->get_film_cache_folder(), "in the way");
  verify(state::kVerifyFilms, key_);
  ASSERT_GE(events_.size(), 2u);
  // The cache failure comes first, as its own action and error. The run then goes on and ends with
  // both films counted.
  EXPECT_EQ(events_[0], "action 3 8 0");
  EXPECT_EQ(events_[1].rfind("error 400", 0), 0u) << events_[1];
  EXPECT_EQ(events_.back(), "action 2 8 2");
  EXPECT_TRUE(fs::exists(a));
  EXPECT_TRUE(fs::exists(b));
}

TEST_F(VerifyStepsTest, WithoutAKeyNothingIsReadOrDeleted) {
  // The film is a damaged one, which a run with a key deletes. That it survives shows the key is
  // checked before the files are touched.
  const std::string a = add_film("a", false);
  verify(state::kVerifyFilms, Bytes{});
  EXPECT_EQ(events_, (std::vector<std::string>{"error 605 Profile key is not available", "action 3 8 0"}));
  EXPECT_TRUE(fs::exists(a));
}

TEST_F(VerifyStepsTest, TestModeNamesTheIdInCameraReportsOnly) {
  ::setenv("VANTRELL_TEST_MODE_PROFILES", "", 1);
  // The variable exists just around this call, yet the camera report further down still carries
  // the id, so the mode is picked up by run and kept in the state.
  s_.run(kFetchAll);
  ::unsetenv("VANTRELL_TEST_MODE_PROFILES");
  add_film("a");
  add_camera("c", false);
  verify(state::kVerifyFilms, key_);
  EXPECT_EQ(events_.front(), "report Film a");
  verify(state::kVerifyCameras, key_);
  EXPECT_EQ(events_.front(), "report Camera c (c)");
}

// A FIFO at a side file matches nothing and is written over, without waiting on it.
TEST_F(VerifyStepsTest, AFifoSideFileIsReplaced) {
  const std::string a = add_film("a");
  const vantrell::testing::Fifo side(a + ".md5");
  // The verify runs under a time limit. The lambda returns a value because the caller tests
  // whether a result came back at all.
  const auto ran = side.read_in_time([&] {
    verify(state::kVerifyFilms, key_);
    return true;
  });
  ASSERT_TRUE(ran) << "the verify waited on the side file";
  EXPECT_EQ(events_.back(), "action 2 8 1");
  EXPECT_EQ(read_text(a + ".md5"), *md5_file_hex(a));
}

// Profile files behind a folder link planted in the container are neither read nor removed.
TEST_F(VerifyStepsTest, ALinkedKindFolderIsRefusedByPath) {
  // The film is damaged, so a verify that followed the link would delete it from the outside
  // folder.
  add_film("a", false);
  const std::string film_folder = user_->get_film_folder();
  const std::string outside = folder_.path() + "/outside";
  // After the rename and the link the old path still leads to the same file, so the refusal has to
  // come from looking at the folder itself and not from a missing file.
  fs::rename(film_folder, outside);
  fs::create_directory_symlink(outside, film_folder);
  verify(state::kVerifyFilms, key_);
  const std::string refusal = "error 400 " + film_folder + " is not used: it is a symbolic link";
  EXPECT_NE(std::find(events_.begin(), events_.end(), refusal), events_.end());
  EXPECT_EQ(events_.back(), "action 3 8 0");
  EXPECT_TRUE(fs::exists(outside + "/a.mlut"));
  // A side file here would mean the verify had written through the link.
  EXPECT_FALSE(fs::exists(outside + "/a.mlut.md5"));
}

TEST_F(VerifyStepsTest, UnsafeLocalPathTouchesNothingOutsideTheRoot) {
  const std::string outside = folder_.path() + "/x";
  write_text(outside, "keep");
  common::profile::ProfileInfo info;
  info.id = "x";
  info.caption = "X";
  // Joined to the root, this climbs out of it: with the temporary folder T, T/root/../x is T/x,
  // the file written above.
  info.local_path = "/../x";
  info.revision = 1;
  info.is_published = true;
  ASSERT_FALSE(user_->get_film_storage()->update_profile(info));
  verify(state::kVerifyFilms, key_);
  EXPECT_EQ(read_text(outside), "keep");
  EXPECT_EQ(events_.back(), "action 3 8 0");
}

}  // namespace
}  // namespace vantrell::platform::fetcher
