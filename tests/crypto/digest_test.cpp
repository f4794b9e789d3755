/*
 * Pins digests to fixed hex values and checks that the framing keeps apart value lists whose bytes
 * join to the same string. A digest is built by a callback that appends to a calculator. The seed
 * hashed here is a counting pattern, so its result can be pinned, while default seeds can only be
 * tested for being different.
 */
#include "crypto/digest.h"

#include <gtest/gtest.h>

#include "crypto/base58.h"
#include "hex.h"

namespace {

using ed25519::Digest;
using ed25519::Seed;

std::array<std::uint8_t, 32> counting_bytes() {
  std::array<std::uint8_t, 32> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

TEST(Digest, HashesEachValueFramedByItsLength) {
  // SHA3-256 of the little-endian 64-bit length followed by the bytes, value after value.
  const Digest text([](Digest::Calculator& c) { c.append("abc"); });
  EXPECT_EQ(to_hex(text.bytes()), "91d3cf1cb169f96ed1c860b54bf30ccf83f9d729c693f99a123c8b461b4ecb2c");

  const Digest seed_then_empty([](Digest::Calculator& c) { c.append(Seed(counting_bytes())).append(""); });
  EXPECT_EQ(to_hex(seed_then_empty.bytes()),
            "fa8d3414e95c49faa45a195a051a414dff080ed186a6435ba3ca5f9ee04f33bd");
  EXPECT_EQ(ed25519::from_text(text.text()),
            ed25519::Bytes(text.bytes().begin(), text.bytes().end()));
}

TEST(Digest, FieldBoundariesChangeTheDigest) {
  auto of = [](std::vector<std::string> values) {
    return Digest([&](Digest::Calculator& c) {
             for (const auto& v : values) c.append(v);
           }).bytes();
  };
  EXPECT_EQ(of({"ab", "c"}), of({"ab", "c"}));
  // Both sides join to "abc"; the hashed lengths, 2 and 1 against 1 and 2, tell them apart.
  EXPECT_NE(of({"ab", "c"}), of({"a", "bc"}));
  EXPECT_NE(of({"abc"}), of({"abc", ""}));
  EXPECT_NE(of({"a", "b"}), of({"b", "a"}));
}

TEST(Seed, DefaultSeedsAreRandom) {
  const Seed a, b;
  EXPECT_NE(a.bytes(), b.bytes());
  EXPECT_NE(a.bytes(), (std::array<std::uint8_t, 32>{}));
}

}  // namespace
