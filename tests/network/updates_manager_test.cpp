/*
 * Drives the camera, film and print update managers inside the test process and compares their
 * pending lists, events, files and rows with what the scripted service offered. A test scripts the
 * list answers first, then settles the promise of check_updates. Where it goes on to an update,
 * that check comes first, and run_update or an attached EventLog collects the event lines.
 * Failures are expected as error events between "updated" and "complete", with the stored state
 * left as it was.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/network/manager_fixture.h"

namespace vantrell::network::testing {
namespace {

using fake_service::Answer;
using CameraList = std::vector<camera::ProfileInfo>;
using FilmList = std::vector<common::profile::ProfileInfo>;
// Pending ids with their is_published.
using Pending = std::map<std::string, bool>;

// One listed profile against what the store and the folder hold; what a check of each kind
// makes of it outside and in test mode (none: not pending, else pending with that
// is_published).
struct CompareCase {
  Listed listed;
  // Empty means that the store has no row for the profile.
  std::optional<std::pair<std::int32_t, bool>> stored;  // revision, is_published
  bool file = false;
  // The suffix tells the mode: off is outside test mode, on is in it.
  std::optional<bool> camera_off, camera_on, film_off, film_on;
};

// An empty optional, so a case with it adds nothing to the expected map.
constexpr std::optional<bool> kSkipped;

// Entries that give just an id count on Listed being published with revision 2. Take "withdrawn":
// the row and the list both have revision 2, but the list no longer publishes it. Outside test
// mode it is pending as unpublished, in test mode as published. "stored-higher" has row revision 3
// against 2 and is not pending.
const std::vector<CompareCase>& compare_cases() {
  static const std::vector<CompareCase> cases = {
      {{"video-off", 2, true, false}, {}, false, kSkipped, kSkipped, kSkipped, kSkipped},
      {{"video-off-stored", 2, true, false},
       {{1, true}},
       false,
       kSkipped,
       kSkipped,
       kSkipped,
       kSkipped},
      {{"new-published"}, {}, false, true, true, true, true},
      {{"new-unpublished", 2, false}, {}, false, kSkipped, true, false, true},
      {{"missing-file"}, {{2, true}}, false, true, true, true, true},
      // Outside test mode the camera store does not find an unpublished profile: a new one.
      {{"missing-file-unpublished", 2, false}, {{2, false}}, false, kSkipped, false, false, false},
      {{"same"}, {{2, true}}, true, kSkipped, kSkipped, kSkipped, kSkipped},
      {{"stored-higher"}, {{3, true}}, true, kSkipped, kSkipped, kSkipped, kSkipped},
      {{"newer"}, {{1, true}}, true, true, true, true, true},
      {{"withdrawn", 2, false}, {{2, true}}, true, false, true, false, true},
      {{"unpublished-same", 2, false}, {{2, false}}, true, kSkipped, true, kSkipped, true},
  };
  return cases;
}

class UpdatesManagerTest : public ManagerTest {
 protected:
  // The map makes the comparison independent of list order; an id that came twice would count
  // once.
  template <class List>
  static Pending pending_of(const List& list) {
    Pending pending;
    for (const auto& entry : list) pending[entry.id] = entry.is_published;
    return pending;
  }

  // Stores and files as the cases give, then two checks of the kind against the list.
  template <class Manager, class List>
  void compare(bool test_mode) {
    // Known at compile time, because the two stores take different arguments in update_profile and
    // only the matching branch may be compiled.
    constexpr bool kCamera = std::is_same_v<Manager, camera::UpdatesManager>;
    SCOPED_TRACE(std::string(kCamera ? "camera" : "film") + (test_mode ? ", test mode" : ""));
    // Each kind and mode gets a container of its own, such as "camera-on" or "film-off", so rows
    // and files of one call can't change the result of another.
    auto user =
        signed_in_user(std::string(kCamera ? "camera" : "film") + (test_mode ? "-on" : "-off"),
                       {.test_mode = test_mode});
    std::vector<Listed> listed;
    Pending expected;
    for (const auto& c : compare_cases()) {
      listed.push_back(c.listed);
      // Picks one of the four expectations. For "new-unpublished" the camera gives none outside
      // test mode and true in it, while the film gives false and true.
      const auto flag =
          kCamera ? (test_mode ? c.camera_on : c.camera_off) : (test_mode ? c.film_on : c.film_off);
      if (flag) expected[c.listed.id] = *flag;
      if (c.stored) {
        typename List::value_type record;
        record.id = c.listed.id;
        record.revision = c.stored->first;
        record.is_published = c.stored->second;
        if constexpr (kCamera) {
          ASSERT_FALSE(user->get_camera_storage()->update_profile(record));
        } else {
          ASSERT_FALSE(user->get_film_storage()->update_profile(record, true));
        }
      }
      // The text is no profile; these cases need just a file to be there. The stream is a
      // temporary, so the file is closed before the check looks for it.
      if (c.file) {
        std::ofstream(kCamera ? user->get_camera_file_path(c.listed.id)
                              : user->get_film_file_path(c.listed.id))
            << "file";
      }
    }
    service_->script(kCamera ? "get-camera-profile-list" : "get-film-profile-list",
                     Answer::result(list_of(listed)));
    service_->script("get-camera-references", Answer::result(nlohmann::json::object()));
    auto made = manager<Manager>(user, test_mode);
    // A check must not change what it compares, so the second one on the same manager has to give
    // the same pending map.
    for (int check = 0; check < 2; ++check) {
      const auto outcome = settle<List>(made->check_updates(false));
      // The streamed message is evaluated only when the assertion fails, which is when an error is
      // there to read.
      ASSERT_TRUE(outcome.value) << outcome.error->message();
      EXPECT_EQ(pending_of(*outcome.value), expected) << "check " << check;
    }
  }
};

// A failed ASSERT in compare leaves just that call, so the other combinations still run, and its
// trace names the kind and mode.
TEST_F(UpdatesManagerTest, ComparisonOfEachKind) {
  for (const bool test_mode : {false, true}) {
    compare<camera::UpdatesManager, CameraList>(test_mode);
    compare<film::UpdatesManager, FilmList>(test_mode);
  }
}

TEST_F(UpdatesManagerTest, EmptyListsGiveEmptyPendingLists) {
  service_->script("get-camera-references", Answer::result(nlohmann::json::object()));
  for (const char* method :
       {"get-camera-profile-list", "get-film-profile-list", "get-print-profile-list"})
    service_->script(method, Answer::result(nlohmann::json::array()));
  // The manager is a temporary that lives to the end of the full expression, long enough for
  // settle. A rejected check has no value, and an optional without one is not equal to an empty
  // list, so it fails here.
  EXPECT_EQ(settle<CameraList>(manager<camera::UpdatesManager>(user_)->check_updates(false)).value,
            CameraList());
  EXPECT_EQ(settle<FilmList>(manager<film::UpdatesManager>(user_)->check_updates(false)).value,
            FilmList());
  EXPECT_EQ(settle<FilmList>(manager<print::UpdatesManager>(user_)->check_updates(false)).value,
            FilmList());
}

TEST_F(UpdatesManagerTest, CameraUpdateStoresWhatArrived) {
  const Listed first = served("c1", true);
  // The copy keeps the size and revision of the first entry, so the two differ in id and address
  // alone.
  Listed second = first;
  second.id = "c2";
  second.url = service_->file_url("c2.clut");  // not served: 404
  service_->script("get-camera-references", Answer::result(nlohmann::json::object()));
  service_->script("get-camera-profile-list", Answer::result(list_of({first, second})));
  auto made = manager<camera::UpdatesManager>(user_);
  ASSERT_EQ(settle<CameraList>(made->check_updates(false)).value->size(), 2u);

  EventLog log;
  const auto events = run_update(*made, log);
  // The order matters: "updated" comes before the outcome of each profile, and the failure of c2
  // neither undoes c1 nor stops "complete". The service's 404 shows up as error 403.
  const std::vector<std::string> expected = {
      "updated c1", "info c1 /LUTs/camera/c1.clut", "updated c2",
      "error 403 Vantrell error: Resource " + service_->file_url("c2.clut") +
          " could not be retrieved...",
      "complete"};
  EXPECT_EQ(events, expected);
  const auto stored = user_->get_camera_storage()->get_profile("c1", 1110);
  ASSERT_TRUE(stored) << stored.error().message();
  // The row holds the path relative to the container, while the file itself is read through
  // get_camera_file_path.
  EXPECT_EQ(stored->local_path, "/LUTs/camera/c1.clut");
  EXPECT_EQ(stored->revision, 2);
  EXPECT_EQ(file_text(user_->get_camera_file_path("c1")), first.bytes);
  // No row may be left for the failed profile; the lookup then gives error 602.
  EXPECT_EQ(user_->get_camera_storage()->get_profile("c2", -1).error().value(), 602);
  EXPECT_FALSE(std::filesystem::exists(user_->get_camera_file_path("c2")));
}

TEST_F(UpdatesManagerTest, FilmAndPrintWriteTheirOwnFoldersAndStores) {
  const Listed film_entry = served("f", false), print_entry = served("p", false);
  service_->script("get-film-profile-list", Answer::result(list_of({film_entry})));
  service_->script("get-print-profile-list", Answer::result(list_of({print_entry})));
  auto film = manager<film::UpdatesManager>(user_);
  auto print = manager<print::UpdatesManager>(user_);
  ASSERT_TRUE(settle<FilmList>(film->check_updates(false)).value);
  ASSERT_TRUE(settle<FilmList>(print->check_updates(false)).value);
  EventLog film_log, print_log;
  EXPECT_EQ(run_update(*film, film_log),
            (std::vector<std::string>{"updated f", "info f /LUTs/film/f.mlut", "complete"}));
  EXPECT_EQ(run_update(*print, print_log),
            (std::vector<std::string>{"updated p", "info p /LUTs/print/p.mlut", "complete"}));

  const auto film_row = user_->get_film_storage()->get_profile("f", 1110);
  ASSERT_TRUE(film_row);
  EXPECT_EQ(film_row->local_path, "/LUTs/film/f.mlut");
  const auto print_row = user_->get_print_storage()->get_profile("p", 1110);
  ASSERT_TRUE(print_row);
  EXPECT_EQ(print_row->local_path, "/LUTs/print/p.mlut");
  // Each store is also asked for the other kind's id, which would show a row written to the wrong
  // store.
  EXPECT_FALSE(user_->get_print_storage()->get_profile("f", -1));
  EXPECT_FALSE(user_->get_film_storage()->get_profile("p", -1));
  EXPECT_EQ(file_text(user_->get_film_file_path("f")), film_entry.bytes);
  EXPECT_EQ(file_text(user_->get_print_file_path("p")), print_entry.bytes);
}

// A stored profile with its file, then updates to a new revision that fail: the file and
// its row stay as they were.
TEST_F(UpdatesManagerTest, FailedUpdatesKeepTheFileAndItsRow) {
  const Listed good = served("f", false);
  Listed newer("f", 3);
  newer.url = good.url;
  newer.file_size = good.file_size;
  // The first check takes revision 2 and installs it. The checks in the loop below all count on
  // the second answer with revision 3.
  service_->script("get-film-profile-list", Answer::result(list_of({good})));
  service_->script("get-film-profile-list", Answer::result(list_of({newer})));
  auto film = manager<film::UpdatesManager>(user_);
  ASSERT_TRUE(settle<FilmList>(film->check_updates(false)).value);
  EventLog first;
  run_update(*film, first);

  const std::string refused = "error 403 Vantrell error: Resource " + service_->file_url("f.mlut") +
                              " could not be retrieved...";
  // In the second case the body has the expected length but is cut at half of it, and curl reports
  // CURLE_PARTIAL_FILE when fewer bytes arrive than announced. The 'c' bytes would show in the
  // file if the broken body had replaced it.
  const struct {
    const char* name;
    fake_service::FileAnswer answer;
    std::string error;
  } cases[] = {
      {"not found", {404, "gone"}, refused},
      {"cut mid-body",
       {200, std::string(good.file_size, 'c'), 0, good.file_size / 2},
       "error 400 " + std::string(curl_easy_strerror(CURLE_PARTIAL_FILE))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service_->serve_file("f.mlut", c.answer);
    // The failed round before left the row at revision 2, so revision 3 is pending again for each
    // case.
    ASSERT_EQ(settle<FilmList>(film->check_updates(false)).value->size(), 1u);
    EventLog log;
    EXPECT_EQ(run_update(*film, log), (std::vector<std::string>{"updated f", c.error, "complete"}));
    EXPECT_EQ(file_text(user_->get_film_file_path("f")), good.bytes);
    EXPECT_EQ(user_->get_film_storage()->get_profile("f", 1110)->revision, 2);
    EXPECT_TRUE(partial_files(user_->get_film_folder()).empty());
  }
}

// A film manager whose list step throws.
struct ThrowingFilmManager : film::UpdatesManager {
  using film::UpdatesManager::UpdatesManager;
  // Throws directly instead of returning a rejected promise, so the check itself has to catch it.
  promise::Promise get_profile_list() override { throw std::runtime_error("the list broke"); }
};

TEST_F(UpdatesManagerTest, AnExceptionInACheckStepRejectsWith400) {
  const auto outcome = settle<FilmList>(manager<ThrowingFilmManager>(user_)->check_updates(false));
  ASSERT_TRUE(outcome.error);
  // The exception must reach the caller as a rejection that keeps its text.
  EXPECT_EQ(*outcome.error, Error(400, "the list broke"));
}

TEST_F(UpdatesManagerTest, ReadOnlyContainers) {
  auto user = signed_in_user("read-only", {.read_only = true});
  service_->script("get-camera-references", Answer::result(nlohmann::json::object()));
  // The camera check already fails on a read-only store, whereas the film check below succeeds and
  // only its update fails.
  const auto camera =
      settle<CameraList>(manager<camera::UpdatesManager>(user)->check_updates(false));
  ASSERT_TRUE(camera.error);
  EXPECT_EQ(*camera.error, Error(604, "Profile db is read only"));
  // The check has to give up before it asks for the list, so the recorded requests are searched
  // for that method.
  for (const auto& request : service_->requests())
    EXPECT_NE(request.method, "get-camera-profile-list");

  // A film whose store write fails raises that Error in place of profile_info.
  service_->script("get-film-profile-list", Answer::result(list_of({served("f", false)})));
  auto film = manager<film::UpdatesManager>(user);
  ASSERT_TRUE(settle<FilmList>(film->check_updates(false)).value);
  EventLog log;
  EXPECT_EQ(
      run_update(*film, log),
      (std::vector<std::string>{"updated f", "error 604 Profile db is read only", "complete"}));
}

// The manager may go while its update runs: the update still completes.
TEST_F(UpdatesManagerTest, UpdateOutlivesItsManager) {
  // The third value holds the answer back, so the download is still open when the manager is
  // released below.
  fake_service::FileAnswer slow{200, profile_bytes("f", false), 300};
  Listed entry("f");
  entry.url = service_->serve_file("f.mlut", slow);
  entry.file_size = slow.bytes.size();
  service_->script("get-film-profile-list", Answer::result(list_of({entry})));
  auto film = manager<film::UpdatesManager>(user_);
  ASSERT_TRUE(settle<FilmList>(film->check_updates(false)).value);
  EventLog log;
  // The holder is kept in a local variable, because the log attaches to it after the manager is
  // gone. Events sent before that may be missed, so the test looks at the last one and at the
  // stored row.
  auto holder = film->update();
  film.reset();
  log.attach(*holder);
  ASSERT_TRUE(log.wait());
  EXPECT_EQ(log.events().back(), "complete");
  EXPECT_TRUE(user_->get_film_storage()->get_profile("f", 1110));
}

}  // namespace
}  // namespace vantrell::network::testing
