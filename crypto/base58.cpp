/*
 * Turns bytes into checked base58 text and back. Encoding appends the check, writes the leading
 * zero bytes as '1' and converts the rest as one big number; decoding undoes these steps in
 * reverse order and returns the bytes only when the recomputed check agrees. Both directions do
 * long arithmetic in a list that starts with the least significant digit, so it can grow at its
 * end, and reverse it for output.
 */
#include "crypto/base58.h"

#include <algorithm>
#include <array>

#include "crypto/evp_hash.h"

namespace ed25519 {
namespace {

constexpr std::string_view kAlphabet =
    "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr std::size_t kCheckSize = 4;

std::array<std::uint8_t, kCheckSize> check_of(std::span<const std::uint8_t> bytes) {
  vantrell::crypto::EvpHash once(EVP_sha256());
  once.update(bytes);
  vantrell::crypto::EvpHash twice(EVP_sha256());
  twice.update(once.finish());
  const auto digest = twice.finish();
  std::array<std::uint8_t, kCheckSize> check{};
  std::copy_n(digest.begin(), kCheckSize, check.begin());
  return check;
}

int digit_of(char c) {
  const auto at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string to_text(std::span<const std::uint8_t> bytes) {
  Bytes data(bytes.begin(), bytes.end());
  const auto check = check_of(bytes);
  data.insert(data.end(), check.begin(), check.end());

  // Counted over the bytes and their check together; from_text splits off the check only after
  // restoring these zeros, so both sides agree.
  const auto zeros = static_cast<std::size_t>(
      std::find_if(data.begin(), data.end(), [](std::uint8_t b) { return b != 0; }) -
      data.begin());
  // Base-58 digits, least significant first: repeated multiply-add over the bytes.
  std::vector<std::uint8_t> digits;
  for (std::size_t i = zeros; i < data.size(); ++i) {
    unsigned carry = data[i];
    for (auto& digit : digits) {
      // Multiplies the number so far by 256 and adds the next byte. For 01 00 the digits go from
      // {1} to {24, 4}, since 4 * 58 + 24 = 256, and the text reads "5R".
      carry += static_cast<unsigned>(digit) << 8;
      digit = static_cast<std::uint8_t>(carry % 58);
      carry /= 58;
    }
    for (; carry; carry /= 58) digits.push_back(static_cast<std::uint8_t>(carry % 58));
  }
  std::string text(zeros, kAlphabet[0]);
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += kAlphabet[*it];
  return text;
}

std::optional<Bytes> from_text(std::string_view text) {
  if (text.size() > kMaxTextSize) return std::nullopt;
  const auto ones = static_cast<std::size_t>(
      std::find_if(text.begin(), text.end(), [](char c) { return c != kAlphabet[0]; }) -
      text.begin());
  // Bytes, least significant first.
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = ones; i < text.size(); ++i) {
    const int digit = digit_of(text[i]);
    if (digit < 0) return std::nullopt;
    unsigned carry = static_cast<unsigned>(digit);
    for (auto& byte : bytes) {
      // The inverse step, times 58 plus the next digit: "5R" gives {4}, then 4 * 58 + 24 = 256,
      // stored as {0, 1} and reversed to 01 00.
      carry += static_cast<unsigned>(byte) * 58;
      byte = static_cast<std::uint8_t>(carry & 0xff);
      carry >>= 8;
    }
    for (; carry; carry >>= 8) bytes.push_back(static_cast<std::uint8_t>(carry & 0xff));
  }
  Bytes data(ones, 0);
  data.insert(data.end(), bytes.rbegin(), bytes.rend());
  // Keeps the subtraction below from wrapping. Exactly four bytes pass as an empty body, whose
  // check is still compared.
  if (data.size() < kCheckSize) return std::nullopt;

  const auto body = data.size() - kCheckSize;
  const auto check = check_of(std::span(data).first(body));
  if (!std::equal(check.begin(), check.end(), data.begin() + static_cast<std::ptrdiff_t>(body))) {
    return std::nullopt;
  }
  data.resize(body);
  return data;
}

}  // namespace ed25519
