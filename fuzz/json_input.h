#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_target.h"
#include "src/common/profile/msgpack.h"

namespace vantrell::fuzz {

// The document of an input: mode 0 (even first byte) JSON text, mode 1 MessagePack; nothing
// when the JSON library refuses it (its parse error, or out_of_range 406 for a number that
// overflows a double).
inline std::optional<nlohmann::json> json_document(Input input) {
  if (input.empty()) return std::nullopt;
  try {
    return input[0] % 2 == 0 ? nlohmann::json::parse(text_of(input.subspan(1)))
                              : common::profile::unpack(input.data() + 1, input.size() - 1);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace vantrell::fuzz
