#pragma once

#include <memory>
#include <ostream>

#include "common/error.h"
#include "src/container/user.h"
#include "state/state.h"

namespace vantrell {

// Writes the effect-state document: a copy of the state, its profiles resolved through the
// user's profile container (a failed resolution only stops the later ones), as the JSON
// object {"state": ...} without a line break after the closing brace; then flushes the
// stream. The whole text is built in memory first, so the stream receives either the whole
// document or, when building it throws, nothing. 400 with the exception's text when the
// document cannot be built, 400 when the stream fails to take it.
Error write_state_json(const State& state, std::ostream& stream,
                       const std::shared_ptr<platform::User>& user);

}  // namespace vantrell
