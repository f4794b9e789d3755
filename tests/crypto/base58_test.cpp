#include "crypto/base58.h"

#include <gtest/gtest.h>

namespace {

using ed25519::Bytes;
using ed25519::from_text;
using ed25519::to_text;

TEST(Base58Check, MatchesAWellKnownAddress) {
  // Version byte 0 plus a 20-byte key hash: the leading zero byte becomes '1'.
  const Bytes payload{0x00, 0xf5, 0x4a, 0x58, 0x51, 0xe9, 0x37, 0x2b, 0x87, 0x81, 0x0a,
                      0x8e, 0x60, 0xcd, 0xd2, 0xe7, 0xcf, 0xd8, 0x0b, 0x6e, 0x31};
  EXPECT_EQ(to_text(payload), "1PMycacnJaSqwwJqjawXBErnLsZ7RkXUAs");
  EXPECT_EQ(from_text("1PMycacnJaSqwwJqjawXBErnLsZ7RkXUAs"), payload);
}

TEST(Base58Check, RoundTrips) {
  Bytes counting(64);
  for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i * 37 + 1);
  const Bytes cases[] = {{}, {0}, {0, 0, 7}, {0xff}, counting, Bytes(32, 0xff)};
  for (const auto& bytes : cases) {
    SCOPED_TRACE(to_text(bytes));
    EXPECT_EQ(from_text(to_text(bytes)), bytes);
  }
}

TEST(Base58Check, LongestTextIsThatOfSixtyFourBytesAndLongerOnesAreRefused) {
  const Bytes largest(64, 0xff);
  const std::string text = to_text(largest);
  EXPECT_EQ(text.size(), ed25519::kMaxTextSize);
  EXPECT_EQ(from_text(text), largest);
  // A leading '1' is one more zero byte: a valid encoding, but longer than any key text.
  EXPECT_FALSE(from_text("1" + text).has_value());
  EXPECT_FALSE(from_text(std::string(100000, 'z')).has_value());
}

TEST(Base58Check, RejectsBadTexts) {
  const std::string good = to_text(Bytes{1, 2, 3, 4, 5, 6});
  std::string altered = good;
  altered[2] = altered[2] == 'a' ? 'b' : 'a';
  const std::string cases[] = {
      "",                 // shorter than the check
      "1111",             // four zero bytes: only a check, and a wrong one
      good + "0",         // '0', 'O', 'I' and 'l' are not in the alphabet
      "O" + good, good.substr(0, 3) + "I" + good.substr(3), good + "l",
      good + " ",
      altered,            // check no longer matches
      good.substr(1),
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(from_text(text).has_value());
  }
}

}  // namespace
