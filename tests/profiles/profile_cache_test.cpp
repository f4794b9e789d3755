// The camera and film profile caches on the recording back end, with injected readers that
// count the reads.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "profiles/camera_profile_cache.h"
#include "profiles/film_profile_cache.h"
#include "tests/support/recording_fixture.h"
#include "tests/profiles/profile_fixture.h"
#include "tests/support/sql_fixture.h"
#include "tests/support/temp_folder.h"

namespace vantrell {
namespace {

// Counts the calls to an injected reader and keeps the arguments of the latest one. The counter is
// atomic since the cache may be used from several threads; the other fields are plain and get
// overwritten by each call.
struct ReadLog {
  std::atomic<int> reads{0};
  std::string path, cache_dir;
  Bytes key;
  // Starts as true, so a check for false passes only after the reader was called with false.
  bool bypass = true;

  void record(const std::string& p, const Bytes& k, const std::string& dir, bool b) {
    ++reads;
    path = p, key = k, cache_dir = dir, bypass = b;
  }
};

// Fixture with one film and one camera cache. The reader lambdas capture `this` and use the logs
// and results at the time of the call, so a test can change what the next load returns. Those
// members are declared before the caches, so they are built earlier and destroyed later.
class ProfileCacheTest : public testing::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    // The contents do not matter, as the injected readers supply the documents, but the caches
    // give nothing for a file that does not exist.
    for (const std::string* path : {&file_a_, &file_b_}) std::ofstream(*path) << "profile";
  }

  // Defaults for space and kind let a test vary one part of the key at a time.
  std::shared_ptr<FilmProfile> film(const std::string& path, QueueHandle queue,
                                    const StreamSpace& space = {}, std::int32_t kind = 2) {
    return film_cache_.get(queue, path, "cache-dir", key_, space, kind);
  }
  std::shared_ptr<CameraProfile> camera(const std::string& path) {
    return camera_cache_.get(queue_, path, "cache-dir", key_, StreamSpace{}, 2);
  }

  // Declared before the two paths because members are initialised in order and both paths are
  // built from it.
  testing::TempFolder folder_;
  const std::string file_a_ = folder_ / "a.mlut";
  const std::string file_b_ = folder_ / "b.mlut";
  const Bytes key_ = Bytes(32, 7);

  ReadLog film_log_;
  // Holds a document or an error, so tests can make the film reader fail. The camera reader always
  // returns a document and only its image bytes can be changed.
  nonstd::expected<film::MlutDocument, Error> film_result_ =
      film::MlutDocument{{{"nsid", "film-a"}}, {testing::identity_lut_image(2)}, "a"};
  impl::film_profile_cache film_cache_{
      [this](const std::string& p, const Bytes& k, const std::string& dir, bool b) {
        film_log_.record(p, k, dir, b);
        return film_result_;
      }};

  ReadLog camera_log_;
  Bytes camera_image_ = testing::identity_lut_image(2);
  impl::camera_profile_cache camera_cache_{
      [this](const std::string& p, const Bytes& k, const std::string& dir, bool b)
          -> nonstd::expected<camera::ClutDocument, Error> {
        camera_log_.record(p, k, dir, b);
        return camera::ClutDocument{{}, camera_image_, "c"};
      }};
};

TEST_F(ProfileCacheTest, LoadsOncePerFileSpaceKindAndQueue) {
  const auto first = film(file_a_, queue_);
  ASSERT_TRUE(first);
  EXPECT_EQ(film_log_.reads, 1);
  EXPECT_EQ(film_log_.path, file_a_);
  EXPECT_EQ(film_log_.cache_dir, "cache-dir");
  EXPECT_EQ(film_log_.key, key_);
  EXPECT_FALSE(film_log_.bypass);
  // Compares pointers: the second get must return the very same object, not an equal copy.
  EXPECT_EQ(film(file_a_, queue_), first);
  EXPECT_EQ(film_log_.reads, 1);

  StreamSpace other_id;
  other_id.id = "acescct";
  StreamSpace camera_type;
  camera_type.type = VNTR_Camera;
  const auto other_queue = reinterpret_cast<QueueHandle>(0x30);
  // 10 x queue + kind is the same for both, so a key summed from the parts would collide.
  const auto lower_queue = reinterpret_cast<QueueHandle>(0x1f);
  // Each case but the last changes one part of the key used for `first`. The last changes queue
  // and kind together: 10 x 31 + 12 = 322, the same sum that queue 32 with kind 2 would give.
  struct Case {
    const char* name;
    std::string path;
    StreamSpace space;
    std::int32_t kind;
    QueueHandle queue;
  } cases[] = {
      {"other file", file_b_, {}, 2, queue_},
      {"other space id", file_a_, other_id, 2, queue_},
      {"other space type", file_a_, camera_type, 2, queue_},
      {"other kind", file_a_, {}, 3, queue_},
      {"other queue", file_a_, {}, 2, other_queue},
      {"same sum of queue and kind", file_a_, {}, 12, lower_queue},
  };
  // Holding each profile keeps its address in use, so a new profile cannot land on an old address
  // and upset the pointer comparisons.
  std::vector<std::shared_ptr<FilmProfile>> held{first};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = film_log_.reads;
    const auto profile = film(c.path, c.queue, c.space, c.kind);
    ASSERT_TRUE(profile);
    EXPECT_EQ(film_log_.reads, before + 1);
    for (const auto& earlier : held) EXPECT_NE(profile, earlier);
    EXPECT_EQ(profile->get_command_queue(), c.queue);
    EXPECT_EQ(profile->get_space().id, c.space.id);
    EXPECT_EQ(profile->get_profile_kind(), c.kind);
    EXPECT_EQ(film(c.path, c.queue, c.space, c.kind), profile);
    EXPECT_EQ(film_log_.reads, before + 1);
    held.push_back(profile);
  }
  // Six other loads have not pushed the first entry out.
  EXPECT_EQ(film(file_a_, queue_), first);
}

TEST_F(ProfileCacheTest, EmptyPathGivesNothingWithoutReading) {
  EXPECT_FALSE(film("", queue_));
  EXPECT_FALSE(camera(""));
  EXPECT_EQ(film_log_.reads, 0);
  EXPECT_EQ(camera_log_.reads, 0);
}

TEST_F(ProfileCacheTest, MissingOrDeletedFileGivesNothing) {
  // The cache notices the missing file itself, as the reader is never called.
  EXPECT_FALSE(film(folder_ / "absent.mlut", queue_));
  EXPECT_EQ(film_log_.reads, 0);

  // Fills both caches first, so the gets after the removal find an entry already stored. They must
  // still return nothing, which means that a cached profile is only handed out while its file
  // exists.
  ASSERT_TRUE(film(file_a_, queue_));
  ASSERT_TRUE(camera(file_a_));
  std::filesystem::remove(file_a_);
  EXPECT_FALSE(film(file_a_, queue_));
  EXPECT_FALSE(camera(file_a_));
  EXPECT_EQ(film_log_.reads, 1);
  EXPECT_EQ(camera_log_.reads, 1);
}

TEST_F(ProfileCacheTest, ClearReloadsWhileHoldersKeepTheirProfile) {
  const auto held_film = film(file_a_, queue_);
  const auto held_camera = camera(file_a_);
  ASSERT_TRUE(held_film && held_camera);
  film_cache_.clear();
  camera_cache_.clear();

  const auto film_again = film(file_a_, queue_);
  const auto camera_again = camera(file_a_);
  EXPECT_EQ(film_log_.reads, 2);
  EXPECT_EQ(camera_log_.reads, 2);
  // The old profile is still held, so a different pointer proves that a new object was made.
  EXPECT_NE(film_again, held_film);
  EXPECT_NE(camera_again, held_camera);
  // Clearing drops only the cache's own reference: a profile still in use keeps its lookup table
  // and texture.
  ASSERT_TRUE(held_film->get_clut(0));
  EXPECT_TRUE(held_film->get_clut(0)->get_texture());
  ASSERT_TRUE(held_camera->get_clut());
  EXPECT_TRUE(held_camera->get_clut()->get_texture());
}

TEST_F(ProfileCacheTest, ReaderErrorsAreNotCached) {
  film_result_ = nonstd::make_unexpected(Error(604, "mlut xmp file could not be parsed"));
  EXPECT_FALSE(film(file_a_, queue_));
  EXPECT_FALSE(film(file_a_, queue_));
  // Two gets led to two reads, so a reader that fails once is asked again and can succeed later.
  EXPECT_EQ(film_log_.reads, 2);
}

TEST_F(ProfileCacheTest, FailedFilmLoadIsReadAgainFailedCameraLoadIsKeptWithoutLut) {
  // Two good images and a damaged third: one bad image is enough to reject the whole film profile.
  film_result_ = film::MlutDocument{
      {}, {testing::identity_lut_image(), testing::identity_lut_image(), testing::damaged_lut_image()}, "a"};
  EXPECT_FALSE(film(file_a_, queue_));
  EXPECT_FALSE(film(file_a_, queue_));
  EXPECT_EQ(film_log_.reads, 2);

  // The camera cache treats the same damage differently. It returns a profile without a lookup
  // table and stores it, so the second get gives the same object and the count stays at 1.
  camera_image_ = testing::damaged_lut_image();
  const auto kept = camera(file_a_);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->get_clut());
  EXPECT_EQ(camera(file_a_), kept);
  EXPECT_EQ(camera_log_.reads, 1);
}

using ProfileCacheConcurrencyTest = ProfileCacheTest;

TEST_F(ProfileCacheConcurrencyTest, ConcurrentGetsShareOneLoad) {
  // Sized before the threads start, so each one writes to its own element and no growth moves the
  // elements under them.
  std::vector<std::shared_ptr<FilmProfile>> results(8);
  std::vector<std::thread> threads;
  for (auto& result : results) threads.emplace_back([&] { result = film(file_a_, queue_); });
  for (auto& thread : threads) thread.join();
  // One read for eight callers: whoever comes second has to wait for the first load or find its
  // result, not start another.
  EXPECT_EQ(film_log_.reads, 1);
  for (const auto& result : results) EXPECT_EQ(result, results.front());
}

}  // namespace
}  // namespace vantrell
