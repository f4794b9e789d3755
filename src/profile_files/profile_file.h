#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/expected.h"
#include "src/profile_files/profile_document.h"

namespace vantrell::profile_files {

struct FileKind {
  std::string_view tag;  // "clut" or "mlut": the file suffix and the error texts' first word
  bool single_payload;   // camera files hold exactly one LUT image, film files at least one
};
inline constexpr FileKind kClutKind{"clut", true};
inline constexpr FileKind kMlutKind{"mlut", false};

using PayloadList = std::vector<Bytes>;

// Reads a profile file of the kind (see docs/profile-files.md). With bypass_cache false and
// a cache folder given, a cached copy made from the same version of the file is used in
// place of parsing it. Otherwise the file is parsed, its payloads deciphered with the key
// and, with a cache folder given, the cached copy written. Errors:
//   602 "<kind> xmp file <path> could not be opened or found"
//   602 the exception's text when reading the file throws
//   604 "<kind> xmp file <path> could not be parsed" (not a PNG image, no or a malformed XMP
//       packet, no LUT image or more than the kind holds, a wrong key or a tampered
//       payload)
//   604 "<kind> xmp file <path> could not be writen to cache: <reason>"
nonstd::expected<XmpDocument<PayloadList>, Error> read_profile_file(FileKind kind,
                                                                    const std::string& path,
                                                                    const Bytes& key,
                                                                    const std::string& cache_folder,
                                                                    bool bypass_cache);

}  // namespace vantrell::profile_files
