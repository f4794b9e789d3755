/*
 * Compares the 64-bit FNV-1a hash with known values, and its pointer-and-length and signed forms
 * with the plain one.
 */
#include "common/hash.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(FnvHashTest, KnownValues) {
  // The hash must also work in constant expressions.
  static_assert(fnv1a64("") == 14695981039346656037ull);
  EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ull);
  EXPECT_EQ(fnv1a64("foobar", 6), fnv1a64("foobar"));
  EXPECT_NE(fnv1a64("Film"), fnv1a64("film"));
  EXPECT_EQ(static_cast<std::uint64_t>(fnv1a64_signed("foobar")), 0x85944171f73967e8ull);
}

}  // namespace
}  // namespace vantrell
