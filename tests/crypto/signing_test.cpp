/*
 * Checks key decoding and signing against libsodium used directly. SodiumKey derives a repeatable
 * key pair from one start value; its private key goes through base58 text into make_pair, and the
 * resulting pair signs a fixed digest that libsodium verifies. A bad key text shows both in the
 * error callback and as an empty pair, and signing with an empty pair gives an empty signature.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include "crypto/base58.h"
#include "crypto/keys.h"
#include "crypto/sign.h"

namespace {

using ed25519::Bytes;
using ed25519::Digest;

struct SodiumKey {
  Bytes public_key = Bytes(crypto_sign_PUBLICKEYBYTES);
  Bytes private_key = Bytes(crypto_sign_SECRETKEYBYTES);

  explicit SodiumKey(std::uint8_t first) {
    // sodium_init returns 1 when the library is already initialised, so a second key in one test
    // passes too.
    EXPECT_GE(sodium_init(), 0);
    Bytes seed(crypto_sign_SEEDBYTES);
    // The cast wraps modulo 256: from 0xf0 the bytes run 240, 251, 6, 17.
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(first + 11 * i);
    crypto_sign_seed_keypair(public_key.data(), private_key.data(), seed.data());
  }
};

const Digest kDigest([](Digest::Calculator& c) { c.append("token").append("cuid-1"); });

TEST(Signing, KeyRoundTripsThroughTextAndSignsVerifiably) {
  const SodiumKey key(0xf0);
  const std::string text = ed25519::to_text(key.private_key);
  // The 64 key bytes and the 4-byte check are 544 bits; at about 5.86 bits a base58 digit that
  // takes 93 characters.
  EXPECT_EQ(text.size(), 93u);

  std::vector<std::error_code> errors;
  const auto pair = ed25519::keys::make_pair(text, [&](std::error_code& e) { errors.push_back(e); });
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(pair.public_key, key.public_key);
  EXPECT_EQ(pair.private_key, key.private_key);

  const auto first = ed25519::sign(pair, kDigest);
  const auto second = ed25519::sign(pair, kDigest);
  ASSERT_EQ(first.bytes.size(), crypto_sign_BYTES);
  // Ed25519 signatures are deterministic, so the same key and digest must give the same bytes.
  EXPECT_EQ(first.bytes, second.bytes);
  EXPECT_EQ(ed25519::from_text(first.text()), first.bytes);
  EXPECT_EQ(crypto_sign_verify_detached(first.bytes.data(), kDigest.bytes().data(),
                                        kDigest.bytes().size(), key.public_key.data()),
            0);

  const Digest other([](Digest::Calculator& c) { c.append("token").append("cuid-2"); });
  EXPECT_NE(ed25519::sign(pair, other).bytes, first.bytes);
}

TEST(Signing, BadKeyTextsReportAndGiveEmptyPairs) {
  const SodiumKey key(7);
  Bytes mixed = key.private_key;  // seed of one key, public half of another
  const SodiumKey other(8);
  // The secret key is the 32-byte seed followed by the public key. Replacing the second half
  // leaves length and text check valid, so neither gives the mismatch away.
  std::copy(other.public_key.begin(), other.public_key.end(), mixed.begin() + 32);
  std::string altered = ed25519::to_text(key.private_key);
  altered[10] = altered[10] == 'z' ? 'y' : 'z';

  const struct {
    const char* name;
    std::string text;
    int code;
  } cases[] = {
      {"empty", "", 1002},
      {"not base58", "0OIl", 1003},
      {"check mismatch", altered, 1003},
      {"32 bytes", ed25519::to_text(key.public_key), 1003},
      {"inconsistent halves", ed25519::to_text(mixed), 1003},
      {"longer than any key text", std::string(100000, 'z'), 1003},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::error_code> errors;
    const auto pair = ed25519::keys::make_pair(c.text, [&](std::error_code& e) { errors.push_back(e); });
    EXPECT_TRUE(pair.empty());
    EXPECT_TRUE(pair.public_key.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].value(), c.code);
    // Error categories are compared by address, so the handler must receive the one shared
    // instance.
    EXPECT_EQ(&errors[0].category(), &ed25519::key_error_category());
  }
  EXPECT_EQ(std::error_code(ed25519::KeyError::undecodable_text).message(),
            "key text could not be decoded");
  EXPECT_TRUE(ed25519::keys::make_pair("", nullptr).empty());  // no handler: nothing reported
}

TEST(Signing, EmptyPairGivesEmptySignature) {
  const auto signature = ed25519::sign(ed25519::KeyPair{}, kDigest);
  EXPECT_TRUE(signature.bytes.empty());
  EXPECT_EQ(signature.text(), ed25519::to_text(Bytes{}));
}

}  // namespace
