#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrell::common::profile {

// The MessagePack form of a record's JSON document, as the stores keep it in their data
// columns.
std::vector<std::uint8_t> pack(const nlohmann::json& document);

// The document back from its MessagePack form: strict (no trailing bytes), and a malformed
// input raises the JSON library's parse error.
nlohmann::json unpack(const void* data, std::size_t size);

}  // namespace vantrell::common::profile
