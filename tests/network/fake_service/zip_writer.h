#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrell::fake_service {

// One entry of a made archive: a name ending in '/' is a folder entry (its data unused).
struct ZipEntry {
  std::string name;
  std::string data;
  // When not 0, the entry's Unix mode with its type bits (S_IFLNK | 0777 for a link).
  std::uint32_t unix_mode = 0;
  // Stored uncompressed with the first byte of its data changed, so reading it fails its
  // check; the data must be non-empty and found nowhere else in the archive.
  bool corrupt = false;
};

// The bytes of a ZIP archive (made with libzip) holding the entries in order; an empty
// list gives the empty archive.
std::string make_zip(const std::vector<ZipEntry>& entries);

}  // namespace vantrell::fake_service
