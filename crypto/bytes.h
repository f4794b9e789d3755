#pragma once

#include <cstdint>
#include <vector>

namespace ed25519 {

using Bytes = std::vector<std::uint8_t>;

}  // namespace ed25519
