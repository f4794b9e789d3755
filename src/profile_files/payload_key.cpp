/*
 * Loads the key that opens profile payloads and builds the paths where its file is expected. The
 * environment variable comes first, and a malformed value there ends in an error instead of a
 * fall-back to the key file. Both sources go through the same hexadecimal parser, and their text
 * is wiped once it is parsed.
 */
#include "src/profile_files/payload_key.h"

#include <sodium.h>

#include <filesystem>

#include "common/env.h"
#include "common/private_files.h"
#include "crypto/sodium.h"
#include "src/profile_files/payload_seal.h"

namespace vantrell {
namespace {

// Exactly 32 bytes from 64 hexadecimal digits with only white space around them.
std::optional<Bytes> key_from_hex(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  const auto last = text.find_last_not_of(" \t\r\n");
  // A text of white space alone gives npos for both positions, so testing first is enough. Digits
  // at positions 2 to 65 give 65 - 2 + 1 = 64, the length wanted.
  if (first == std::string::npos || last - first + 1 != 2 * profile_files::kPayloadKeySize) {
    return std::nullopt;
  }
  crypto::ensure_sodium();
  Bytes key(profile_files::kPayloadKeySize);
  std::size_t size = 0;
  const char* end = nullptr;
  // With an end pointer given, sodium_hex2bin stops at the first character that is no digit and
  // can still report success. The size and end checks turn such a partial parse into a failure, as
  // with a space between digits.
  if (sodium_hex2bin(key.data(), key.size(), text.data() + first, last - first + 1, nullptr, &size,
                     &end) != 0 ||
      size != key.size() || end != text.data() + last + 1) {
    return std::nullopt;
  }
  return key;
}

}  // namespace

nonstd::expected<Bytes, Error> load_profile_key(const std::string& key_file) {
  using nonstd::make_unexpected;
  if (auto text = get_env_nonempty(kProfileKeyVariable)) {
    auto key = key_from_hex(*text);
    // The wipe comes before the result is checked, so a rejected text is cleared as well.
    sodium_memzero(text->data(), text->size());
    if (!key) return make_unexpected(Error(400, std::string(kProfileKeyVariable) + " does not hold 64 hexadecimal digits"));
    return *key;
  }
  if (key_file.empty()) {
    return make_unexpected(Error(400, std::string(kProfileKeyVariable) + " is not set and no profile key file is given"));
  }
  auto text = read_private_file(key_file, FileOwner::kRootOrEffectiveUser);
  if (!text) return make_unexpected(Error(400, "profile key file " + text.error().message()));
  auto key = key_from_hex(*text);
  sodium_memzero(text->data(), text->size());
  if (!key) return make_unexpected(Error(400, "profile key file " + key_file + " does not hold 64 hexadecimal digits"));
  return *key;
}

std::string profile_key_file_in_bundle(const std::string& bundle_folder) {
  return bundle_folder + "/Contents/Resources/profile.key";
}

std::string profile_key_file_beside_program(const std::string& program_path) {
  return std::filesystem::path(program_path).parent_path().string() + "/../Resources/profile.key";
}

}  // namespace vantrell
