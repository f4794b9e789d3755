/*
 * Builds a new installation's identity from libsodium's random generator, the clock and the passwd
 * database. make_identity readies libsodium before the cuid digits and the key pair are drawn from
 * it. Names that cannot be found stay empty and do not stop it.
 */
#include "fetcher/identity.h"

#include <pwd.h>
#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "crypto/base58.h"
#include "crypto/sodium.h"

namespace vantrell::platform::fetcher {
namespace {

constexpr char kBase36[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kRandomDigits = 16;

std::string base36(std::uint64_t value) {
  std::string digits;
  // The loop runs at least once, so 0 gives "0" and not an empty text. Digits are put in front: 71
  // gives z (35), then 1, so "1z".
  do {
    digits.insert(digits.begin(), kBase36[value % 36]);
    value /= 36;
  } while (value != 0);
  return digits;
}

// "c", the time in milliseconds and random digits, all in base 36.
std::string make_cuid() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::string cuid =
      "c" + base36(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  for (int i = 0; i < kRandomDigits; ++i) cuid += kBase36[randombytes_uniform(36)];
  return cuid;
}

std::string make_private_key_text() {
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char private_key[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(public_key, private_key);
  std::string text = ed25519::to_text(private_key);
  // Only the text form leaves this function. sodium_memzero wipes the binary key from the stack,
  // where a plain memset could be optimized away.
  sodium_memzero(private_key, sizeof private_key);
  return text;
}

// The passwd entry's name and the first field of its comment ("Ada Lovelace,,,").
std::pair<std::string, std::string> user_names() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, leaving found null, so both are tested.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return {};
  }
  std::string full_name = found->pw_gecos ? found->pw_gecos : "";
  full_name = full_name.substr(0, full_name.find(','));
  return {found->pw_name ? found->pw_name : "", full_name};
}

}  // namespace

Identity make_identity() {
  crypto::ensure_sodium();
  auto [name, full_name] = user_names();
  return {make_cuid(), make_private_key_text(), std::move(name), std::move(full_name)};
}

}  // namespace vantrell::platform::fetcher
