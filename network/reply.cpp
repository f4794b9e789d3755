/*
 * Parses a service reply's body and reduces the document to its result or an Error.
 */
#include "network/reply.h"

#include <cstdint>

#include "network/json_number.h"

namespace vantrell::network {

nlohmann::json parse_body(std::string_view body) {
  return nlohmann::json::parse(body.begin(), body.end(), nullptr, true, false);
}

Reply read_reply(const Reply& reply, const std::string& fixed_text) {
  if (!reply) return nonstd::make_unexpected(reply.error());
  const nlohmann::json& document = *reply;
  if (document.is_object()) {
    // "result" is tested first, so it wins over "error" even when its value is null.
    if (const auto result = document.find("result"); result != document.end()) return *result;
    if (const auto error = document.find("error"); error != document.end()) {
      const int code = error->contains("code") ? get_number<std::int32_t>(error->at("code")) : 500;
      return nonstd::make_unexpected(Error(code, error->at("message").get<std::string>()));
    }
  }
  // Arrays, plain values and objects with neither key end here.
  return nonstd::make_unexpected(Error(602, fixed_text));
}

}  // namespace vantrell::network
