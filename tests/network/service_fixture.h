#pragma once

#include <gtest/gtest.h>
#include <sodium.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/error.h"
#include "crypto/base58.h"
#include "network/client.h"
#include "promise/promise.h"
#include "src/container/user.h"
#include "tests/network/fake_service/certificates.h"
#include "tests/network/fake_service/service.h"
#include "tests/support/temp_folder.h"

namespace vantrell::network::testing {

// The value a settled promise was resolved with, or the Error it was rejected with.
template <class T>
struct Outcome {
  std::optional<T> value;
  std::optional<Error> error;
};

template <class T>
Outcome<T> settle(promise::Promise promise) {
  Outcome<T> outcome;
  promise.then([&outcome](const T& value) { outcome.value = value; })
      .fail([&outcome](const Error& error) { outcome.error = error; });
  return outcome;
}

struct KeyTexts {
  std::string public_key;
  std::string private_key;
};

inline KeyTexts make_keys() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium");
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char private_key[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(public_key, private_key);
  return {ed25519::to_text(public_key), ed25519::to_text(private_key)};
}

// A test CA (its PEM file named by VANTRELL_CA_BUNDLE), an identity and a service key, the
// user's container in a test folder, and a fake service on 127.0.0.1 with a certificate of
// the CA, started before each test and stopped after it.
class ServiceTest : public ::testing::Test {
 protected:
  static constexpr const char* kCuid = "cuid-7f3a";

  void SetUp() override {
    write_pem(authority_, folder_ / "ca.pem");
    ::setenv("VANTRELL_CA_BUNDLE", (folder_ / "ca.pem").c_str(), 1);
    ::unsetenv("error_string");
    user_ = open_user({.root_path = folder_ / "root"});
    ASSERT_FALSE(user_->set_identity({kCuid, identity_.private_key, "ada", "Ada Lovelace"}));
    service_ = start_service(fake_service::issue_server(authority_, "IP:127.0.0.1"));
  }

  void TearDown() override { ::unsetenv("VANTRELL_CA_BUNDLE"); }

  static std::shared_ptr<platform::User> open_user(const platform::ContainerOptions& options) {
    auto user = platform::User::open("com.test.network", options);
    if (!user) throw std::runtime_error(user.error().message());
    return *user;
  }

  std::unique_ptr<fake_service::FakeService> start_service(
      const fake_service::Credentials& server) {
    auto service = std::make_unique<fake_service::FakeService>(
        server, fake_service::Keys{identity_.public_key, service_keys_.public_key});
    service->start();
    return service;
  }

  std::shared_ptr<Client> client(std::uint64_t timeout = 5) {
    return client_for(service_->url(), user_, timeout);
  }

  std::shared_ptr<Client> client_for(const std::string& url, std::shared_ptr<platform::User> user,
                                     std::uint64_t timeout = 5) {
    ::testing::internal::CaptureStdout();
    auto made =
        make_client(url, std::move(user), service_keys_.private_key, "Vantrell Film Ofx", timeout);
    ::testing::internal::GetCapturedStdout();
    return made;
  }

  // A client signed in with the token "token-1", which the service accepts.
  std::shared_ptr<Client> signed_in_client() {
    service_->accept_token("token-1");
    EXPECT_FALSE(user_->set_setting("token-1", platform::kAccessTokenKey));
    auto signed_in = client();
    EXPECT_TRUE(settle<std::shared_ptr<Client>>(signed_in->login(false)).value);
    return signed_in;
  }

  vantrell::testing::TempFolder folder_;
  fake_service::Credentials authority_ = fake_service::make_authority("Vantrell Test CA");
  KeyTexts identity_ = make_keys();
  KeyTexts service_keys_ = make_keys();
  std::shared_ptr<platform::User> user_;
  std::unique_ptr<fake_service::FakeService> service_;
};

}  // namespace vantrell::network::testing
