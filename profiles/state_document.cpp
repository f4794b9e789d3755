/*
 * Separates two kinds of failure: exceptions from resolving and serialising are caught, while
 * output trouble is read from the stream's state.
 */
#include "profiles/state_document.h"

#include <exception>
#include <string>

#include "state/json_text.h"

namespace vantrell {

Error write_state_json(const State& state, std::ostream& stream,
                       const std::shared_ptr<platform::User>& user) {
  std::string text;
  try {
    State copy = state;
    copy.resolve_profiles(user);
    text = states::json_text("state", copy);
  } catch (const std::exception& e) {
    return Error(400, e.what());
  }
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushed before the test, since a buffered write may fail only when the buffer is written out.
  stream.flush();
  if (!stream) return Error(400, "The effect-state document could not be written");
  return {};
}

}  // namespace vantrell
