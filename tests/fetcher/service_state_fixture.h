#pragma once

#include <memory>
#include <string>

#include "crypto/base58.h"
#include "crypto/keys.h"
#include "tests/fetcher/fetcher_fixture.h"
#include "tests/network/fake_service/certificates.h"
#include "tests/network/fake_service/service.h"
#include "tests/network/service_fixture.h"

namespace vantrell::platform::fetcher::testing {

// StateTest with a fake profile service: the container opened through the module (so its
// identity is the one the module made), the service checking signatures under that identity
// and a service key given through VANTRELL_SERVICE_KEY, the update URL through
// VANTRELL_UPDATE_URL.
class ServiceStateTest : public StateTest {
 protected:
  void SetUp() override {
    fake_service::write_pem(authority_, folder_ / "ca.pem");
    env_.set("VANTRELL_CA_BUNDLE", folder_ / "ca.pem");
    env_.set("VANTRELL_SERVICE_KEY", service_keys_.private_key);
    const container_event opened = open_and_wait(kContainerId, "");
    ASSERT_TRUE(opened) << opened.error().message();
    container_ = *opened;
    restart_service();
  }

  // A new service (answers nothing until scripted) under the container's identity; the
  // update URL names it.
  void restart_service() {
    const auto pair =
        ed25519::keys::make_pair(container_.user->get_private_key(), [](std::error_code&) {});
    service_.reset();
    service_ = std::make_unique<fake_service::FakeService>(
        fake_service::issue_server(authority_, "IP:127.0.0.1"),
        fake_service::Keys{ed25519::to_text(pair.public_key), service_keys_.public_key});
    service_->start();
    env_.set("VANTRELL_UPDATE_URL", base_url());
  }

  // The service signs the account in with "token-1" and knows no camera references.
  void sign_in_answers() {
    using fake_service::Answer;
    service_->script("get-auth-token", Answer::result("token-1"));
    service_->accept_token("token-1");
    service_->script("get-cuid-state", Answer::result(true));
    service_->script("set-user-info", Answer::result(true));
    service_->script("get-camera-references", Answer::result(nlohmann::json::object()));
  }

  // The service's address without "/v1/api".
  std::string base_url() const { return "https://127.0.0.1:" + std::to_string(service_->port()); }

  fake_service::Credentials authority_ = fake_service::make_authority("Vantrell Test CA");
  network::testing::KeyTexts service_keys_ = network::testing::make_keys();
  container_t container_;
  std::unique_ptr<fake_service::FakeService> service_;
};

}  // namespace vantrell::platform::fetcher::testing
