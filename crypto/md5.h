#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vantrell {

// The 32-character lower-case hexadecimal MD5 of the bytes (the ".md5" side file text).
std::string md5_hex(std::span<const std::uint8_t> bytes);

// The same of a regular file's whole content; nothing when the file cannot be opened or read, or is
// not a regular file.
std::optional<std::string> md5_file_hex(const std::string& path);

}  // namespace vantrell
