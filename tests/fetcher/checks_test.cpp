/*
 * Drives sign-in and the three profile checks against a scripted fake service and compares the
 * events they leave. Opening a container starts sign-in, its end posts the checks the mask asks
 * for, and a check then posts its fetch or a failure. The steps after the checks are replaced by
 * recording ones, so the chain stops there. Answers, steps and run have to be in place before
 * open, because the work then goes on in other threads.
 */
#include <gtest/gtest.h>

#include "tests/fetcher/service_state_fixture.h"

namespace vantrell::platform::fetcher::testing {
namespace {

using fake_service::Answer;

// A JSON array of the entries.
nlohmann::json list(std::initializer_list<nlohmann::json> entries = {}) {
  // Starting from array() keeps a list without entries a JSON array; a default json would stay
  // null.
  nlohmann::json array = nlohmann::json::array();
  for (const auto& entry : entries) array.push_back(entry);
  return array;
}

nlohmann::json camera_entry(const std::string& id) {
  return {{"id", id}, {"url", "https://127.0.0.1/" + id}, {"revision", 1}, {"is_published", true}};
}

nlohmann::json film_entry(const std::string& id) {
  return {{"id", id},          {"author", "a"}, {"caption", id},
          {"maintainer", "m"}, {"revision", 1}, {"url", "https://127.0.0.1/" + id},
          {"file_size", 4},    {"datetime", 0}, {"is_published", true}};
}

// Sign-in with every kind enabled, then the events that follow it.
std::vector<action_t> signed_in_then(std::vector<action_t> rest) {
  // An action is {type, kind, value}: type 1 is a posted step, 2 a finished one, 3 a failed one.
  // Kind 1 is sign-in, and its end posts the checks for cameras (4), films (2) and prints (3) in
  // that order, before the first of them reports a result.
  std::vector<action_t> all = {{1, 1, 0}, {2, 1, 0}, {1, 4, 0}, {1, 2, 0}, {1, 3, 0}};
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

// A signed-in service that lists the given cameras, films and prints.
class ChecksTest : public ServiceStateTest {
 protected:
  void script_lists(const nlohmann::json& cameras, const nlohmann::json& films,
                    const nlohmann::json& prints) {
    // Sign-in hands out this token and later calls present it, so it must match the one accepted
    // on the next line.
    service_->script("get-auth-token", Answer::result("token-1"));
    service_->accept_token("token-1");
    service_->script("get-cuid-state", Answer::result(true));
    service_->script("set-user-info", Answer::result(true));
    service_->script("get-camera-references", Answer::result(nlohmann::json::object()));
    service_->script("get-camera-profile-list", Answer::result(cameras));
    service_->script("get-film-profile-list", Answer::result(films));
    service_->script("get-print-profile-list", Answer::result(prints));
  }

  std::vector<std::string> pending_camera_ids() const {
    std::vector<std::string> ids;
    for (const auto& entry : state_->pending_cameras()) ids.push_back(entry.id);
    return ids;
  }
};

TEST_F(ChecksTest, SignInThenEachKindIsCheckedAndHandedToItsFetch) {
  script_lists(list({camera_entry("c3"), camera_entry("c1"), camera_entry("c2")}),
               list({film_entry("f1")}), list());
  record_steps({5, 6, 7, 8, 9, 10, 11});
  state_->run(kFetchAll);
  module_.open(kContainerId, "");
  // The value of a finished check is the number of entries to fetch: 3 cameras, 1 film, 0 prints.
  // The fetch is posted even for 0, which makes two events for each check and eleven with the five
  // of sign-in.
  EXPECT_EQ(settled(actions_, 11),
            signed_in_then({{2, 4, 3}, {1, 7, 0}, {2, 2, 1}, {1, 5, 0}, {2, 3, 0}, {1, 6, 0}}));
  EXPECT_TRUE(errors_.values().empty());
  EXPECT_EQ(pending_camera_ids(), (std::vector<std::string>{"c3", "c1", "c2"}));
  ASSERT_EQ(state_->pending_films().size(), 1u);
  EXPECT_TRUE(state_->pending_prints().empty());
}

TEST_F(ChecksTest, ASecondCheckReplacesThePendingList) {
  script_lists(list({camera_entry("c1"), camera_entry("c2")}), list(), list());
  // Answers to one method are used in order: the first check gets c1 and c2, the second c9.
  service_->script("get-camera-profile-list", Answer::result(list({camera_entry("c9")})));
  record_steps({5, 6, 7});
  state_->run(kFetchCameras);
  module_.open(kContainerId, "");
  // Five events take the first check to its end: sign-in posted and finished, check posted and
  // finished, fetch posted. The second check adds three, hence the 8 below.
  ASSERT_TRUE(actions_.wait_for(5));
  EXPECT_EQ(pending_camera_ids(), (std::vector<std::string>{"c1", "c2"}));
  state_->post_action(4, 0);
  EXPECT_EQ(settled(actions_, 8).back(), (action_t{1, 7, 0}));
  EXPECT_EQ(pending_camera_ids(), (std::vector<std::string>{"c9"}));
}

TEST_F(ChecksTest, AReadOnlyCameraStoreStopsOnlyTheCameras) {
  script_lists(list({camera_entry("c1")}), list(), list());
  record_steps({5, 6, 7});
  state_->run(kFetchAll);
  module_.open(kContainerId, "", /*read_only=*/true);
  EXPECT_EQ(settled(actions_, 10),
            signed_in_then({{3, 4, 0}, {2, 2, 0}, {1, 5, 0}, {2, 3, 0}, {1, 6, 0}}));
  EXPECT_EQ(errors_.values(), (std::vector<Error>{Error(604, "Profile db is read only")}));
  // The store's own state stops the check, so the service must not even be asked for the camera
  // list.
  for (const auto& request : service_->requests()) {
    EXPECT_NE(request.method, "get-camera-profile-list");
  }
}

TEST_F(ChecksTest, AnEntryTheReaderCannotTakeFailsItsKindWith400) {
  nlohmann::json no_url = film_entry("f1");
  no_url.erase("url");
  nlohmann::json text_revision = camera_entry("c1");
  // A wrong type and an absent key are different failures of the reader, yet both have to end as
  // code 400.
  text_revision["revision"] = "3";
  script_lists(list({text_revision}), list({no_url}), list());
  record_steps({5, 6, 7});
  state_->run(kFetchAll);
  module_.open(kContainerId, "");
  EXPECT_EQ(settled(actions_, 9), signed_in_then({{3, 4, 0}, {3, 2, 0}, {2, 3, 0}, {1, 6, 0}}));
  const auto errors = errors_.values();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].value(), 400);
  EXPECT_EQ(errors[1].value(), 400);
  // Cameras are checked before films, so the second error is the one about the missing url.
  EXPECT_NE(errors[1].message().find("key 'url' not found"), std::string::npos);
}

class ContainerConcurrencyTest : public ChecksTest {};

// A second container replaces the managers while a check of the first still runs on them.
TEST_F(ContainerConcurrencyTest, NewManagersWhileACheckOfTheOldOnesRuns) {
  script_lists(list({camera_entry("c1")}), list(), list());
  service_->script("get-camera-profile-list",
                   {200, nlohmann::json{{"result", list({camera_entry("c1")})}}.dump(), 600});
  record_steps({5, 6, 7});
  state_->run(kFetchCameras);
  module_.open(kContainerId, "");
  ASSERT_TRUE(actions_.wait_for(3));  // {1,4,0}: the check is waiting for the list
  const auto first = state_->managers();
  module_.open(kContainerId, "");
  const auto actions = settled(actions_, 10);
  ASSERT_EQ(actions.size(), 10u);
  EXPECT_NE(state_->managers().camera, first.camera);
  // The events of the two containers may interleave, so they are counted instead of compared in
  // order. Each container gives five, among them one finished check with one camera and one posted
  // camera fetch.
  EXPECT_EQ(std::count(actions.begin(), actions.end(), action_t{2, 4, 1}), 2);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), action_t{1, 7, 0}), 2);
  EXPECT_TRUE(errors_.values().empty());
}

}  // namespace
}  // namespace vantrell::platform::fetcher::testing
