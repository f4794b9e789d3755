/*
 * Checks that the client sends its request only to a server whose certificate it can verify, and
 * that curl's own failures arrive as code 400 with curl's text. Each test changes one thing, such
 * as the CA bundle, the certificate, the scheme or the delay, and makes the same film list call.
 * Where the connection must be refused, a request log or counter shows that nothing arrived.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "src/common/profile/profile_info.h"
#include "tests/network/service_fixture.h"

namespace vantrell::network::testing {
namespace {

using fake_service::Answer;
using FilmList = std::vector<common::profile::ProfileInfo>;

class TlsTest : public ServiceTest {
 protected:
  // The answer is scripted on the current service_, so a replacement has to be in place before
  // this is called.
  Outcome<FilmList> list_call(const std::string& url, std::uint64_t timeout = 5) {
    service_->script("get-film-profile-list", Answer::result(nlohmann::json::array()));
    return settle<FilmList>(client_for(url, user_, timeout)->get_film_profile_list());
  }

  // The text is asked of curl at run time, because its wording can differ between releases.
  Error verification_error() const {
    return Error(400, curl_easy_strerror(CURLE_PEER_FAILED_VERIFICATION));
  }
};

TEST_F(TlsTest, TrustedCertificateFromTheBundleSucceeds) {
  EXPECT_TRUE(list_call(service_->url()).value);
}

TEST_F(TlsTest, WithoutTheBundleTheTestCaIsNotTrusted) {
  ::unsetenv("VANTRELL_CA_BUNDLE");
  const auto outcome = list_call(service_->url());
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(*outcome.error, verification_error());
  EXPECT_TRUE(service_->requests().empty());
}

TEST_F(TlsTest, CertificateOfAnotherCaOrHostFailsVerification) {
  const auto other_authority = fake_service::make_authority("Other CA");
  // The first certificate has the right address but a foreign issuer, the second the known issuer
  // but another name. Either fault alone must be enough.
  for (const auto& server : {fake_service::issue_server(other_authority, "IP:127.0.0.1"),
                             fake_service::issue_server(authority_, "DNS:other.invalid")}) {
    // The new service starts with its own empty log, so the check below concerns this certificate
    // only.
    service_ = start_service(server);
    const auto outcome = list_call(service_->url());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, verification_error());
    EXPECT_TRUE(service_->requests().empty());
  }
}

TEST_F(TlsTest, PlainHttpIsRefusedBeforeAnyRequest) {
  httplib::Server plain;
  // Atomic because the handler runs on the server's threads.
  std::atomic<int> received{0};
  plain.Post("/v1/api", [&](const httplib::Request&, httplib::Response& response) {
    ++received;
    response.set_content("{\"result\":[]}", "application/json");
  });
  const int port = plain.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { plain.listen_after_bind(); });
  // Waits at most 500 times 2 ms, about one second. Stopping a server that is not yet running
  // could have no effect and leave join() waiting.
  for (int i = 0; i < 500 && !plain.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto outcome = list_call("http://127.0.0.1:" + std::to_string(port) + "/v1/api");
  // Stopped and joined before the assertions: a failed ASSERT returns at once, and destroying a
  // thread that is still joinable ends the program.
  plain.stop();
  thread.join();
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(*outcome.error, Error(400, curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL)));
  EXPECT_EQ(received, 0);
}

TEST_F(TlsTest, SlowServerTimesOut) {
  // The third value holds the answer back beyond the client's limit of 1. list_call() is not used,
  // as it would script an answer of its own.
  service_->script("get-film-profile-list", {200, "{\"result\":[]}", 2500});
  const auto outcome =
      settle<FilmList>(client_for(service_->url(), user_, 1)->get_film_profile_list());
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(*outcome.error, Error(400, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)));
}

}  // namespace
}  // namespace vantrell::network::testing
