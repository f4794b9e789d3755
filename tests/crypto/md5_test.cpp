/*
 * Checks MD5 of bytes in memory against known digests, then uses that function as the reference
 * for hashing a file.
 */
#include "crypto/md5.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string_view>

#include "tests/support/temp_folder.h"

namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Md5, HexOfBytes) {
  EXPECT_EQ(vantrell::md5_hex(bytes_of("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(vantrell::md5_hex(bytes_of("")), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, HexOfFile) {
  const vantrell::testing::TempFolder folder;
  // mkstemp replaces the six X characters in place, so path names the created file afterwards.
  std::string path = folder / "md5_test_XXXXXX";
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  // More than one read buffer, so the streaming path is taken.
  const std::string content(200000, 'x');
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(fd);
  EXPECT_EQ(vantrell::md5_file_hex(path), vantrell::md5_hex(bytes_of(content)));
  unlink(path.c_str());
  // A file that cannot be opened gives an empty optional, not the digest of no bytes.
  EXPECT_FALSE(vantrell::md5_file_hex(path).has_value());
}

}  // namespace
