#pragma once

// The versioned JSON form of the state records. Each record type declares its cereal class
// version right after its definition, so every file that sees a record also sees its version.
// The records' save and load functions are written for cereal's JSON archives only.

#include <cstdint>

#include <cereal/cereal.hpp>

namespace cereal {
class JSONOutputArchive;
class JSONInputArchive;
}  // namespace cereal

namespace vantrell::states {

using OutputArchive = cereal::JSONOutputArchive;
using InputArchive = cereal::JSONInputArchive;

}  // namespace vantrell::states
