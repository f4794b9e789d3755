#pragma once

#include <string>
#include <vector>

#include "src/profile_files/profile_document.h"

namespace vantrell::profile_writer {

// The bytes of a profile file (see docs/profile-files.md): a placeholder PNG image whose XMP
// packet holds the properties and the LUT images sealed under the 32-byte key. A ".clut"
// file takes exactly one LUT image, a ".mlut" file any number, kept in order. Throws
// std::invalid_argument for a bad key, property name or LUT count.
Bytes make_clut_bytes(const XmpProperties& properties, const Bytes& lut_image, const Bytes& key);
Bytes make_mlut_bytes(const XmpProperties& properties, const std::vector<Bytes>& lut_images,
                      const Bytes& key);

// Writes the bytes to the path (mode 0644) through a temporary file beside it, so a reader
// sees the old or the new file; throws std::runtime_error when that fails.
void write_profile_file(const std::string& path, const Bytes& bytes);

}  // namespace vantrell::profile_writer
