#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "src/profile_files/xmp_packet.h"

namespace vantrell::profile_files {

// What identifies the version of a profile file that a cached copy was made from.
struct SourceStamp {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  std::uint64_t inode = 0;  // a file replaced by a rename has a new inode

  friend bool operator==(const SourceStamp&, const SourceStamp&) = default;
};

// The ".meta" side file of a profile file in a cache folder: "<folder>/<file name>.meta".
std::string meta_path(const std::string& cache_folder, const std::string& source_path);

// The cached fields, when the side file exists, parses, is of the kind and was made from
// the same source path, size, modification time and inode; nothing otherwise.
std::optional<XmpFields> read_meta(const std::string& cache_folder, std::string_view kind,
                                   const SourceStamp& source);

// Writes the side file (mode 0600, replaced atomically), creating the cache folder (mode
// 0700) when it is missing. The payloads stay sealed. 400 with the system's text on failure.
Error write_meta(const std::string& cache_folder, std::string_view kind, const SourceStamp& source,
                 const XmpFields& fields);

}  // namespace vantrell::profile_files
