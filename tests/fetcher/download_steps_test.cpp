// The fetch and bundle steps against the fake service, their events as the window reads
// them; the verifications are stood in for by recording steps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fetcher/bundle_step.h"
#include "fetcher/fetch_steps.h"
#include "src/profile_files/payload_key.h"
#include "tests/fetcher/service_state_fixture.h"
#include "tests/network/bundle_fixture.h"
#include "tests/network/fake_service/zip_writer.h"
#include "tests/network/manager_fixture.h"

namespace vantrell::platform::fetcher::testing {
namespace {

namespace fs = std::filesystem;
using fake_service::Answer;
using fake_service::FileAnswer;

// The process-wide payload key is read once: the key of these tests' files, set first.
const Bytes kKey = vantrell::testing::test_key(3);
// A global environment is set up before the first test of the program, whichever suite that
// belongs to; a fixture of one suite could not promise that.
class KeyEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv(kProfileKeyVariable, network::testing::hex(kKey).c_str(), 1);
  }
};
// gtest owns and deletes the environment. Initialising a namespace-scope constant registers it
// before the tests are started.
const auto* const kKeyEnvironment = ::testing::AddGlobalTestEnvironment(new KeyEnvironment);

TEST(FetchPercentTest, BytesOfTheWholeUpdate) {
  struct Case {
    std::uint64_t total, received, percent;
  };
  // The result is cut to a whole number: 1,500,000 of 4,000,000 bytes is 37.5 percent and gives
  // 37. More bytes than announced are not capped, so 150 of 100 gives 150, and a total of 0 gives
  // 0 instead of a division by zero.
  for (const Case& c : {Case{4'000'000, 1'500'000, 37}, Case{100, 150, 150}, Case{0, 10, 0}, Case{3, 3, 100}}) {
    EXPECT_EQ(fetch_percent(c.total, c.received), c.percent) << c.total << " " << c.received;
  }
}

TEST(FetchPercentTest, BundlePercentIsCut) {
  for (const auto& [percent, whole] : {std::pair{0.4f, 0}, std::pair{37.9f, 37}, std::pair{100.0f, 100}}) {
    EXPECT_EQ(bundle_percent(percent), static_cast<std::uint64_t>(whole)) << percent;
  }
}

// Runs the real fetch steps and gathers progress, camera reports, actions and errors as strings in
// one list. Sharing the list keeps the order across the streams, which separate recorders would
// lose.
class DownloadStepsTest : public ServiceStateTest {
 protected:
  // The verifications, kinds 8 to 10, only record that they ran, so a run ends once they are
  // posted. The subscriptions are made before a test calls run or open, so early events are caught
  // too.
  void SetUp() override {
    ServiceStateTest::SetUp();
    sign_in_answers();
    record_steps({8, 9, 10});
    // These streams write the same "progress N" text, so an event does not tell which of them it
    // came from.
    for (auto* progress : {&state_->film_progress, &state_->camera_progress, &state_->bundle_progress}) {
      progress->get_observable().subscribe([this](std::uint64_t p) { events_.add("progress " + std::to_string(p)); });
    }
    state_->camera_profile_info.get_observable().subscribe([this](const state::profile_info_t& r) {
      events_.add("report " + std::to_string(r.status) + " " + r.caption);
    });
    state_->action_stream.get_observable().subscribe([this](const action_t& a) {
      events_.add("action " + std::to_string(a.type) + " " + std::to_string(a.kind) + " " + std::to_string(a.value));
    });
    state_->error_stream.get_observable().subscribe([this](const state::error_t& e) {
      events_.add("error " + std::to_string(e.error.value()) + " " + e.error.message());
    });
  }

  // The three profile lists; each call of a list answers the same.
  void lists(const nlohmann::json& cameras = nlohmann::json::array()) {
    service_->script("get-camera-profile-list", Answer::result(cameras));
    service_->script("get-film-profile-list", Answer::result(nlohmann::json::array()));
    service_->script("get-print-profile-list", Answer::result(nlohmann::json::array()));
  }

  nlohmann::json camera_entry(const std::string& id, const std::string& url, std::size_t size) {
    return {{"id", id},       {"caption", "Cam " + id}, {"vendor_id", "v"}, {"model_id", "m"}, {"format_id", id},
            {"revision", 1},  {"url", url},             {"file_size", size}, {"is_published", true},
            {"is_video_enabled", true}};
  }

  // The events from the first one that starts with `from`.
  std::vector<std::string> events_from(const std::string& from, std::size_t at_least) {
    // at_least counts from the first event of the run, not from the first match. The extra 300 ms
    // lets an unexpected later event arrive and show up in the comparison. Without a match the
    // result is empty.
    EXPECT_TRUE(events_.wait_for(at_least));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto all = events_.values();
    auto start = std::find_if(all.begin(), all.end(), [&](const std::string& e) { return e.rfind(from, 0) == 0; });
    return std::vector<std::string>(start, all.end());
  }

  recorder<std::string> events_;
};

TEST_F(DownloadStepsTest, NothingPendingGoesStraightToTheVerification) {
  // Twelve films are already stored and the service lists none, so the fetch has nothing to
  // transfer but the verification still has work.
  for (int i = 0; i < 12; ++i) {
    common::profile::ProfileInfo info;
    info.id = "f" + std::to_string(i);
    info.revision = 1;
    info.is_published = true;
    info.local_path = "/LUTs/film/" + info.id + ".mlut";
    ASSERT_FALSE(container_.user->get_film_storage()->update_profile(info));
  }
  lists();
  state_->run(kFetchFilms);
  module_.open(kContainerId, "");
  const auto events = events_from("action 1 5", 4);
  // An empty fetch still finishes and sends 100 percent. The value passed to the verification is
  // 12, the number of stored films, not the 0 fetched ones.
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 4),
            (std::vector<std::string>{"action 1 5 0", "action 2 5 0", "progress 100", "action 1 8 12"}));
  EXPECT_TRUE(service_->file_requests().empty());
}

TEST_F(DownloadStepsTest, AFailedResourceIsReportedAndTheKindStillVerified) {
  const std::string good = network::testing::camera_file(kKey, "c1");
  const std::string first = service_->serve_file("c1", FileAnswer{200, good});
  const std::string second = service_->serve_file("c2", FileAnswer{404, "gone"});
  // c2 announces 4 bytes, the length of its body "gone", so its failure comes from the 404 and not
  // from a size mismatch.
  lists(nlohmann::json::array({camera_entry("c1", first, good.size()), camera_entry("c2", second, 4)}));
  // An old side file of the second is gone once its transfer starts.
  const std::string side = container_.user->get_camera_file_path("c2") + ".md5";
  // An ofstream creates no folders, so the side file's folder has to exist first.
  fs::create_directories(fs::path(side).parent_path());
  std::ofstream(side) << "stale";
  state_->run(kFetchCameras);
  module_.open(kContainerId, "");
  auto events = events_from("action 1 7", 10);
  ASSERT_GE(events.size(), 2u);
  // The 100 comes right before the verification is posted, after the failure of c2: a partly
  // failed fetch also ends at full progress.
  EXPECT_EQ(events[events.size() - 2], "progress 100");
  std::erase_if(events, [](const std::string& e) { return e.rfind("progress", 0) == 0; });
  // Status 0 reports a resource as started and 1 as done, so c2 has no report with 1. The failed
  // action does not end the kind: {2, 7, 0} follows it, and the verification gets the value 1 for
  // the one camera that arrived.
  const std::vector<std::string> expected{"action 1 7 0", "report 0 Cam c1", "report 1 Cam c1",
                                          "report 0 Cam c2", "error 403",      "action 3 7 0",
                                          "action 2 7 0",    "action 1 10 1"};
  ASSERT_EQ(events.size(), expected.size()) << ::testing::PrintToString(events_.values());
  // The comparison is by prefix, which leaves the error's message open. Its code is 403 although
  // the service answered 404.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(events[i].rfind(expected[i], 0), 0u) << events[i];
  // Index 4 is the error of c2, whose text must not carry a signature parameter to wherever errors
  // are shown.
  EXPECT_EQ(events[4].find("signature="), std::string::npos);
  EXPECT_FALSE(fs::exists(side));
}

// Test mode adds " (<id>)" to the film and camera reports, never to the print ones.
TEST_F(DownloadStepsTest, TestModeNamesTheIdInFilmAndCameraReports) {
  env_.set("VANTRELL_TEST_MODE_PROFILES", "");
  // Serves the bytes and returns a one-entry list that points to them. Films and prints share one
  // entry form, cameras have another; the caption is then made the same for the three, so the
  // reports differ only by what test mode adds.
  const auto entry = [this](const std::string& id, std::string bytes, bool camera) {
    const std::string url = service_->serve_file(id, FileAnswer{200, bytes});
    network::testing::Listed film(id);
    film.url = url;
    film.file_size = bytes.size();
    nlohmann::json listed = camera ? camera_entry(id, url, bytes.size()) : film.json();
    listed["caption"] = "Warm Stock";
    return nlohmann::json::array({listed});
  };
  service_->script("get-camera-profile-list", Answer::result(entry("c1", network::testing::camera_file(kKey, "c1"), true)));
  service_->script("get-film-profile-list", Answer::result(entry("f1", network::testing::film_file(kKey, "f1", 1), false)));
  service_->script("get-print-profile-list", Answer::result(entry("p1", network::testing::film_file(kKey, "p1", 1), false)));
  recorder<std::string> reports;
  for (auto [stream, kind] : {std::pair{&state_->film_profile_info, "film "}, std::pair{&state_->print_profile_info, "print "},
                              std::pair{&state_->camera_profile_info, "camera "}}) {
    stream->get_observable().subscribe([&reports, kind = std::string(kind)](const state::profile_info_t& r) {
      reports.add(kind + std::to_string(r.status) + " " + r.caption);
    });
  }
  state_->run(kFetchAll);
  module_.open(kContainerId, "");
  auto texts = settled(reports, 6);
  // Each kind gives a report for its start and one for its end; sorting takes the order of the
  // kinds out of the comparison.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"camera 0 Warm Stock (c1)", "camera 1 Warm Stock (c1)", "film 0 Warm Stock (f1)",
                                             "film 1 Warm Stock (f1)", "print 0 Warm Stock", "print 1 Warm Stock"}));
}

// Stores download mode 2, and mostly an address, before the container is opened, so that the run
// begins with the bundle step (11) in place of sign-in.
class BundleStepTest : public DownloadStepsTest {
 protected:
  // The address is taken as JSON so that a test can store a wrong type, such as the number 7;
  // nullopt leaves the setting absent.
  void bundle_mode(const std::optional<nlohmann::json>& rest_url) {
    auto user = User::open(kContainerId);
    ASSERT_TRUE(user);
    ASSERT_FALSE((*user)->set_setting(2, kDownloadModeKey));
    if (rest_url) {
      ASSERT_FALSE((*user)->set_setting(*rest_url, kRestUrlKey));
    }
  }
  // Packs two films, one print and one camera with their references. These counts return as the
  // values of the verifications: 2 for kind 8, 1 for kind 9 and 1 for kind 10.
  std::string zipped() {
    return fake_service::make_zip(network::testing::layout(
        {{"film/a.mlut", network::testing::film_file(kKey, "a", 1)},
         {"film/b.mlut", network::testing::film_file(kKey, "b", 1)},
         {"print/p.mlut", network::testing::film_file(kKey, "p", 1)},
         {"camera/v-m-c.clut", network::testing::camera_file(kKey, "v-m-c")},
         {"references.json",
          R"({"camera_vendors":[{"id":"v","name":"V"}],"camera_models":[],"camera_formats":[]})"}}));
  }
};

TEST_F(BundleStepTest, InstalledBundlePostsTheThreeVerificationsWhateverTheMask) {
  bundle_mode(service_->bundle_base_url());
  service_->serve_bundle({FileAnswer{200, zipped()}, false});
  state_->run(kFetchFilms);
  module_.open(kContainerId, "");
  const auto events = events_from("action 1 8", 3);
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
            (std::vector<std::string>{"action 1 8 2", "action 1 9 1", "action 1 10 1"}));
  // The run begins with the bundle step instead of sign-in, yet the download still carries a
  // bearer token.
  EXPECT_EQ(service_->bundle_authorizations(), std::vector<std::string>{"Bearer token-1"});
}

TEST_F(BundleStepTest, ABaseAddressEndingInASlashKeepsIt) {
  bundle_mode(service_->bundle_base_url() + "/");
  service_->serve_bundle({FileAnswer{200, zipped()}, false});
  state_->run(kFetchFilms);
  module_.open(kContainerId, "");
  // Called for its wait alone: the recorded paths mean something only after the download.
  events_from("action 1 8", 3);
  // The file name is appended with its own slash and the address is not trimmed, hence two
  // slashes.
  EXPECT_EQ(service_->bundle_paths(), std::vector<std::string>{"//raw_profiles.zqjbundle"});
}

TEST_F(BundleStepTest, ForbiddenBundleIsOneErrorAndNoVerification) {
  bundle_mode(service_->bundle_base_url());
  service_->serve_bundle({FileAnswer{403, "no"}, false});
  state_->run(kFetchAll);
  module_.open(kContainerId, "");
  auto events = events_from("action 1 11", 2);
  std::erase_if(events, [](const std::string& e) { return e.rfind("progress", 0) == 0; });
  // The first 403 is the error's code, the second begins its message. No failed action for kind 11
  // follows.
  EXPECT_EQ(events, (std::vector<std::string>{"action 1 11 0", "error 403 403 forbidden"}));
}

TEST_F(BundleStepTest, AMissingAddressIsReported) {
  bundle_mode(std::nullopt);
  state_->run(kFetchAll);
  module_.open(kContainerId, "");
  // Progress is not filtered out here: a missing address ends the step before it sends any.
  EXPECT_EQ(events_from("action 1 11", 2),
            (std::vector<std::string>{"action 1 11 0", "error 602 Profiles bundle address is not set"}));
}

TEST_F(BundleStepTest, AnAddressThatIsANumberIsReported) {
  // A value of the wrong type is treated like an absent one, with the same code and message.
  bundle_mode(7);
  state_->run(kFetchAll);
  module_.open(kContainerId, "");
  EXPECT_EQ(events_from("action 1 11", 2),
            (std::vector<std::string>{"action 1 11 0", "error 602 Profiles bundle address is not set"}));
}

}  // namespace
}  // namespace vantrell::platform::fetcher::testing
