/*
 * Reduces whatever rejects a promise chain to one Error, so a caller writes a single handler.
 */
#include "fetcher/chain_end.h"

#include <exception>

namespace vantrell::platform::fetcher {

Error error_of(const promise::any& reason) {
  if (const auto* thrown = promise::any_cast<std::exception_ptr>(&reason); thrown && *thrown) {
    try {
      std::rethrow_exception(*thrown);
    } catch (const std::exception& e) {
      return Error(400, e.what());
    } catch (...) {
    }
  }
  return Error(400, "Unexpected rejection");
}

promise::Promise& fail_with(promise::Promise& chain,
                            const std::function<void(const Error&)>& on_error) {
  // The Error step must stay first: the second takes any reason, and error_of would turn an Error
  // into "Unexpected rejection".
  return chain.fail([on_error](const Error& e) { on_error(e); })
      .fail([on_error](const promise::any& reason) { on_error(error_of(reason)); });
}

}  // namespace vantrell::platform::fetcher
