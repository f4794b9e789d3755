/*
 * Computes MD5 as lower-case hexadecimal, either of bytes in memory or of a file fed piece by
 * piece, so the file need not fit in memory.
 */
#include "crypto/md5.h"

#include <sodium.h>


#include "common/regular_file.h"
#include "crypto/evp_hash.h"

namespace vantrell {
namespace {

std::string hex_of(const std::vector<std::uint8_t>& digest) {
  // sodium_bin2hex also writes a closing NUL and needs room for it: 16 bytes take 33 characters,
  // and dropping the last leaves 32.
  std::string text(2 * digest.size() + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), digest.data(), digest.size());
  text.pop_back();
  return text;
}

}  // namespace

std::string md5_hex(std::span<const std::uint8_t> bytes) {
  crypto::EvpHash md5(EVP_md5());
  md5.update(bytes);
  return hex_of(md5.finish());
}

std::optional<std::string> md5_file_hex(const std::string& path) {
  const auto file = open_regular_file(path);
  if (!file) return std::nullopt;
  crypto::EvpHash md5(EVP_md5());
  const Error failed = read_chunks(*file, path, [&md5](std::string_view piece) {
    md5.update(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
  });
  // A read failing midway leaves a hash of only part of the file, so it is dropped.
  if (failed) return std::nullopt;
  return hex_of(md5.finish());
}

}  // namespace vantrell
