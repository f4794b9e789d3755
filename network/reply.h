#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/expected.h"

namespace vantrell::network {

using Reply = nonstd::expected<nlohmann::json, Error>;

// Fixed texts of a reply that holds neither "result" nor "error".
inline constexpr const char* kCuidStateText = "User token has not been accepted...";
inline constexpr const char* kAuthTokenText = "Access token has not been found...";
inline constexpr const char* kUserInfoText = "Sending user info error...";
inline constexpr const char* kListText = "Getting profile list error...";

// The body as a JSON document (strict; throws the JSON library's parse error).
nlohmann::json parse_body(std::string_view body);

// A transfer's Error stays; else "result" when present; else "error" gives its "code"
// (500 without one) and "message" (a wrong type throws the JSON library's type error);
// else 602 with the fixed text.
Reply read_reply(const Reply& reply, const std::string& fixed_text);

}  // namespace vantrell::network
