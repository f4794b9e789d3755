#include "crypto/md5.h"

#include <array>

#include "common/files.h"
#include "crypto/evp_hash.h"

namespace vantrell {
namespace {

std::string hex_of(const std::vector<std::uint8_t>& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (auto byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xf];
  }
  return text;
}

}  // namespace

std::string md5_hex(std::span<const std::uint8_t> bytes) {
  crypto::EvpHash md5(EVP_md5());
  md5.update(bytes);
  return hex_of(md5.finish());
}

std::optional<std::string> md5_file_hex(const std::string& path) {
  auto file = open_file(path, "rb");
  if (!file) return std::nullopt;
  crypto::EvpHash md5(EVP_md5());
  std::array<std::uint8_t, 1 << 16> buffer;
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
    md5.update(std::span(buffer).first(got));
  }
  if (std::ferror(file.get())) return std::nullopt;
  return hex_of(md5.finish());
}

}  // namespace vantrell
