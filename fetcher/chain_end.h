#pragma once

#include <functional>

#include "common/error.h"
#include "promise/promise.h"

namespace vantrell::platform::fetcher {

// The Error a rejection reason stands for: 400 with the exception's text, or "Unexpected
// rejection" when the reason is no exception.
Error error_of(const promise::any& reason);

// Attaches the chain's failure handling: on_error takes a vantrell::Error, and a last fail
// step hands it every other reason as error_of gives it, so no chain ends unreported.
promise::Promise& fail_with(promise::Promise& chain,
                            const std::function<void(const Error&)>& on_error);

}  // namespace vantrell::platform::fetcher
