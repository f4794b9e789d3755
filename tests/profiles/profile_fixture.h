#pragma once

#include <cstdint>
#include <vector>

#include "src/profile_files/profile_document.h"
#include "src/profile_files/writer/lut_image.h"

namespace vantrell::testing {

// A square LUT image of the level (a level² cube) holding the identity.
inline Bytes identity_lut_image(std::uint32_t level = 2) {
  return profile_writer::encode_lut_image(profile_writer::identity_cube(level));
}

// Bytes that no image decoder takes.
inline Bytes damaged_lut_image() { return {0x89, 'P', 'N', 'G', 0, 1, 2}; }

}  // namespace vantrell::testing
