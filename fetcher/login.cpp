#include "common/log.h"
#include "fetcher/chain_end.h"
#include "fetcher/state.h"
#include "network/client.h"
#include "network/profile_updates_manager.h"

namespace vantrell::platform::fetcher {

namespace {
// The service's code for a sign-in it declines without an error to show.
constexpr int kSilentSignInRefusal = -40001;
}  // namespace

void state::login() const {
  const managers_t m = managers();
  if (!m.film || !m.print || !m.camera) {
    publish_error(manager_missing());
    return;
  }
  const std::shared_ptr<network::Client> client = m.film->get_client();
  promise::Promise chain = client->login(true);
  chain
      .then([](const std::shared_ptr<network::Client>& signed_in) {
        return signed_in->set_user_info();
      })
      .then([](const std::shared_ptr<network::Client>&) {
        log(1, "Login: user information accepted");
      });
  fail_with(chain, [this](const Error& e) {
    log(1, "Login error[%i]: %s", e.value(), e.message().c_str());
    if (e.value() == kSilentSignInRefusal) return;
    publish_error(e);
    publish_action(3, kLogin, 0);
  });
  chain.finally([this, m] {  // m: the managers stay while the chain lives
    log(1, "Login finally");
    publish_action(2, kLogin, 0);
  });
}

}  // namespace vantrell::platform::fetcher
