#include "crypto/md5.h"

#include <sodium.h>

#include <array>

#include "common/files.h"
#include "crypto/evp_hash.h"

namespace vantrell {
namespace {

std::string hex_of(const std::vector<std::uint8_t>& digest) {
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
