/*
 * Hands both conversions to the JSON library.
 */
#include "src/common/profile/msgpack.h"

namespace vantrell::common::profile {

std::vector<std::uint8_t> pack(const nlohmann::json& document) {
  return nlohmann::json::to_msgpack(document);
}

nlohmann::json unpack(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // An empty blob (size 0) gives an empty range, which raises a parse error and does not become a
  // null document.
  return nlohmann::json::from_msgpack(bytes, bytes + size, /*strict=*/true,
                                      /*allow_exceptions=*/true);
}

}  // namespace vantrell::common::profile
