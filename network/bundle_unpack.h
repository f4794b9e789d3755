#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"

namespace vantrell::common::profile {

// Called with a percentage between 0 and 100.
using ProgressCallback = std::function<void(float)>;

// Where an archive entry goes below the destination folder.
struct BundlePlace {
  std::string path;  // components joined with '/', no trailing '/'
  bool folder = false;

  friend bool operator==(const BundlePlace&, const BundlePlace&) = default;
};

// The place of an archive entry name in the bundle layout, or nothing when the entry is
// skipped. Names are split on '/' and '\'; a trailing separator marks a folder. Only these
// are placed: the folders "LUTs", "LUTs/film", "LUTs/print" and "LUTs/camera"; files
// directly in those three whose names pass platform::is_safe_id and end in "mlut" or
// "clut"; and "LUTs/references.json". Everything else (an empty or absolute name, a drive
// prefix (any ':'), NUL, "." or "..", the stores, caches and settings) is skipped. (libzip
// reads a NUL inside a stored name as a space, so such a name reaches this as that text.)
std::optional<BundlePlace> bundle_place(std::string_view name);

// The largest entry written; a larger one is skipped, and one whose data runs past it fails.
inline constexpr std::uint64_t kMaxBundleEntryBytes = std::uint64_t{1} << 30;

// Writes the archive's placed entries below the destination (created when missing), in
// archive order, reporting i × 100 / n before entry i. Link and special-file entries are
// skipped, and so is a file whose folder is not there yet (a folder entry must come first)
// or whose target cannot be opened. Folders get mode 0700, files 0600; nothing is written
// through a symbolic link. Errors (a partly written file is removed first):
//   400 "Error opening archive: <archive>"
//   400 "Error reading archive entry: <name>"   (also data past the entry's size or max_bytes)
//   400 "Failed to write file: <target>"
Error unpack_bundle(const std::string& archive, const std::string& destination,
                    const ProgressCallback& progress,
                    std::uint64_t max_entry_bytes = kMaxBundleEntryBytes);

}  // namespace vantrell::common::profile
