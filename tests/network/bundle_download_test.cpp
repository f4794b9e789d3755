/*
 * Tests fetching a bundle over HTTP from a fake service into the TEMP folder. Two tests call
 * download_bundle_file(), which blocks and returns a path or an Error; the last goes through
 * BundleUpdatesManager, which works on another thread and settles a promise. Each case serves an
 * answer, downloads, and finally expects TEMP to be empty. A failed transfer must therefore leave
 * nothing behind, and after a success the test removes the file it was given.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "network/bundle_download.h"
#include "network/bundle_updates_manager.h"
#include "tests/network/bundle_fixture.h"
#include "tests/network/service_fixture.h"

namespace vantrell::network::testing {
namespace {

using common::profile::download_bundle_file;
using common::profile::TransferLimits;
using fake_service::BundleAnswer;
using fake_service::FileAnswer;

// Bytes that do not compress.
std::string noise(std::size_t size) {
  // The fixed seed gives the same bytes on each run. Since they do not compress, the archive stays
  // larger than the 100000 and 4000 bytes at which answers below break off.
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

class BundleDownloadTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // The one token the service accepts; token-x in the tests below is therefore refused.
    service_->accept_token("token-b");
  }
  std::string url() const { return service_->bundle_base_url() + "/raw_profiles.zqjbundle"; }

  // Members are initialised in the order they are declared, so this path must stay above the
  // override that uses it.
  const std::string temp_ = folder_ / "temp";
  TempOverride temp_override_{temp_};
  const std::string body_ = fake_service::make_zip({{"LUTs/", ""}, {"LUTs/film/", ""}, {"LUTs/film/noise.mlut", noise(300000)}});
};

TEST_F(BundleDownloadTest, Table) {
  struct Case {
    const char* name;
    BundleAnswer answer;
    const char* token;
    int code;            // 0: the body arrives
    std::string text;    // the Error's text (empty: any)
    bool progress;       // progress reported (whenever the answer has a Content-Length)
  };
  // The flag after the inner braces selects a chunked answer. That has no Content-Length, so no
  // share of the whole can be worked out and no progress is expected.
  const std::vector<Case> cases = {
      {"with Content-Length", {{200, body_}, false}, "token-b", 0, "", true},
      {"throttled", {{200, body_, 0, std::string::npos, 65536, 20}, false}, "token-b", 0, "", true},
      {"chunked", {{200, body_}, true}, "token-b", 0, "", false},
      {"wrong token", {{200, body_}, false}, "token-x", 403, "403 forbidden", true},
      {"404", {{404, "missing"}, false}, "token-b", 400, "Vantrell error: Bundle download failed with HTTP status 404", true},
      {"500", {{500, "broken"}, false}, "token-b", 400, "Vantrell error: Bundle download failed with HTTP status 500", true},
      {"cut mid-body", {{200, body_, 0, 100000}, false}, "token-b", 400, "", true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    service_->serve_bundle(test.answer);
    std::vector<float> reports;
    const auto path = download_bundle_file(url(), test.token, [&](float p) { reports.push_back(p); });
    // Checked in the failing cases too: the token goes out as given, and the refusal comes from
    // the service.
    EXPECT_EQ(service_->bundle_authorizations().back(), std::string("Bearer ") + test.token);
    if (test.code == 0) {
      ASSERT_TRUE(path) << path.error().message();
      EXPECT_EQ(vantrell::testing::read_text(*path), body_);
      // Readable and writable by the owner only.
      EXPECT_EQ(vantrell::testing::mode_of(*path), 0600u);
      // The name keeps the stem and the ending of the address, with room for something in between.
      EXPECT_TRUE(path->starts_with(temp_ + "/raw_profiles.")) << *path;
      EXPECT_TRUE(path->ends_with(".zqjbundle")) << *path;
      // The caller owns the finished file; left in place, it would fail the check for an empty
      // folder below.
      std::filesystem::remove(*path);
    } else {
      ASSERT_FALSE(path);
      // A refused token keeps its 403, while other HTTP failures become 400 and name the status
      // only in the text.
      EXPECT_EQ(path.error().value(), test.code);
      if (!test.text.empty()) {
        EXPECT_EQ(path.error().message(), test.text);
      }
    }
    // Progress depends on the length being known, not on success: a 404 with a body reports it as
    // well.
    EXPECT_EQ(!reports.empty(), test.progress);
    // Values are percentages that may repeat but never go back.
    for (std::size_t i = 0; i < reports.size(); ++i) {
      EXPECT_LE(reports[i], 100.0f);
      if (i > 0) {
        EXPECT_GE(reports[i], reports[i - 1]);
      }
    }
    EXPECT_TRUE(snapshot(temp_).empty());
  }
}

TEST_F(BundleDownloadTest, StallsAndRefusedConnectionsFail) {
  // The service stalls after 4000 bytes, with the connection made and the body begun.
  service_->serve_bundle({{200, body_, 4000}, false});
  const auto start = std::chrono::steady_clock::now();
  // Limits tight enough for the stall to be given up within the three seconds checked below.
  const auto stalled = download_bundle_file(url(), "token-b", [](float) {}, TransferLimits{5, 1, 1});
  ASSERT_FALSE(stalled);
  EXPECT_EQ(stalled.error().value(), 400);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_TRUE(snapshot(temp_).empty());

  // The address is taken while the service still runs, then the service is stopped so that nothing
  // answers there.
  const std::string address = url();
  service_->stop();
  const auto refused = download_bundle_file(address, "token-b", [](float) {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), Error(400, "Couldn't connect to server"));
  EXPECT_TRUE(snapshot(temp_).empty());
}

TEST_F(BundleDownloadTest, TheManagerSettlesOnItsTransferThread) {
  service_->serve_bundle({{200, body_}, false});
  common::profile::BundleUpdatesManager manager(url(), user_, "", {});
  manager.set_access_token("token-b");
  // Carries the callback's thread id out together with the path, so both can be checked on the
  // test's own thread.
  std::promise<std::pair<std::thread::id, std::string>> settled;
  manager.download([](float) {}).then([&settled](const std::string& path) {
    settled.set_value({std::this_thread::get_id(), path});
  });
  auto outcome = settled.get_future();
  // The bounded wait turns a promise that never settles into a failure instead of a hang.
  ASSERT_EQ(outcome.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto [thread, path] = outcome.get();
  EXPECT_NE(thread, std::this_thread::get_id());
  EXPECT_EQ(vantrell::testing::read_text(path), body_);
  std::filesystem::remove(path);

  // The same manager is used again: a token set between downloads applies to the next one.
  manager.set_access_token("token-x");
  std::promise<Error> rejected;
  manager.download([](float) {}).fail([&rejected](const Error& error) { rejected.set_value(error); });
  auto refusal = rejected.get_future();
  ASSERT_EQ(refusal.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The Error reaches the promise with the code and text the direct call gives.
  EXPECT_EQ(refusal.get(), Error(403, "403 forbidden"));
  EXPECT_TRUE(snapshot(temp_).empty());
}

}  // namespace
}  // namespace vantrell::network::testing
