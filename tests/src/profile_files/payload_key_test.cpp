/*
 * Checks how load_profile_key picks, reads and refuses a key, using real files in a temporary
 * folder and the environment variable named by kProfileKeyVariable. That variable is shared by the
 * whole process and takes precedence over the file, so the fixture clears it before and after a
 * test, and the failure loop clears it again after a load. Good loads are compared with one fixed
 * 32-byte key, and refusals are expected as error values with code 400. The last test covers the
 * two helpers that build key file paths, which need no folder.
 */
#include "src/profile_files/payload_key.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/src/profile_files/profile_fixture.h"
#include "tests/support/fifo.h"

namespace vantrell {
namespace {

const std::string kHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// The bytes that kHex spells, 00 to 1f in order. Since no two are equal, a dropped, repeated or
// swapped byte in the parser shows up as a difference.
Bytes counting_key() {
  Bytes key(32);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
  return key;
}

class PayloadKey : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv(kProfileKeyVariable); }
  void TearDown() override { ::unsetenv(kProfileKeyVariable); }
  // Writes to one fixed path, so a second call in the same test replaces the first key. The
  // explicit chmod matters for modes such as 0664, because the umask may strip write bits when the
  // file is created.
  std::string key_file(const std::string& text, mode_t mode = 0644) {
    const std::string path = folder_ / "profile.key";
    testing::write_bytes(path, Bytes(text.begin(), text.end()));
    ::chmod(path.c_str(), mode);
    return path;
  }
  testing::TempFolder folder_;
};

TEST_F(PayloadKey, FromFile) {
  EXPECT_EQ(load_profile_key(key_file(kHex)), counting_key());
  EXPECT_EQ(load_profile_key(key_file("  " + kHex + "\n")), counting_key());
  std::string upper = kHex;
  for (auto& c : upper) c = static_cast<char>(std::toupper(c));
  EXPECT_EQ(load_profile_key(key_file(upper)), counting_key());
}

TEST_F(PayloadKey, EnvironmentComesFirst) {
  ::setenv(kProfileKeyVariable, kHex.c_str(), 1);
  // The file does not exist, so a key can only have come from the variable.
  EXPECT_EQ(load_profile_key(folder_ / "missing.key"), counting_key());
  ::setenv(kProfileKeyVariable, "", 1);  // empty: the file is used
  EXPECT_EQ(load_profile_key(key_file(kHex)), counting_key());
}

TEST_F(PayloadKey, Failures) {
  const struct {
    const char* name;
    const char* env;  // nullptr: not set
    // Called inside the loop, not while the table is built: the key_file cases share one path and
    // would overwrite one another. A null function stands for an empty path.
    std::function<std::string()> file;
  } cases[] = {
      {"bad variable", "abcd", [&] { return key_file(kHex); }},
      {"variable with 63 digits", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1", nullptr},
      {"no file given", nullptr, [] { return std::string(); }},
      {"missing file", nullptr, [&] { return folder_ / "missing.key"; }},
      {"folder", nullptr, [&] { return folder_.path(); }},
      {"short", nullptr, [&] { return key_file(kHex.substr(2)); }},
      {"not hex", nullptr, [&] { return key_file("zz" + kHex.substr(2)); }},
      {"digits apart", nullptr, [&] { return key_file(kHex.substr(0, 32) + " " + kHex.substr(32)); }},
      {"group-writable", nullptr, [&] { return key_file(kHex, 0664); }},
      {"world-writable", nullptr, [&] { return key_file(kHex, 0646); }},
      {"symbolic link", nullptr,
       [&] {
         const std::string link = folder_ / "link.key";
         std::filesystem::create_symlink(key_file(kHex), link);
         return link;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.env) ::setenv(kProfileKeyVariable, c.env, 1);
    const auto key = load_profile_key(c.file ? c.file() : std::string());
    ::unsetenv(kProfileKeyVariable);
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error().value(), 400);
    // The searched text is 0102030405060708, taken from the key itself, so a message that quoted
    // the key file's content would be caught.
    EXPECT_EQ(key.error().message().find(kHex.substr(2, 16)), std::string::npos);  // no key text
  }
}

// The plug-in's load reads the bundle's key: a FIFO there, with no writer, is refused at once.
TEST_F(PayloadKey, AFifoIsRefusedWithoutWaiting) {
  const testing::Fifo fifo(folder_ / "profile.key");
  // Two layers of result: the outer one is empty if the read did not return in time, the inner one
  // holds the key or the error.
  const auto key = fifo.read_in_time([&] { return load_profile_key(fifo.path()); });
  ASSERT_TRUE(key) << "the key read waited on the FIFO";
  ASSERT_FALSE(key->has_value());
  EXPECT_EQ(key->error(), Error(400, "profile key file " + fifo.path() + " is not used: it is not a regular file"));
}

TEST(PayloadKeyFiles, BundleAndProgramPathsMeet) {
  EXPECT_EQ(profile_key_file_in_bundle("/usr/OFX/Plugins/X.ofx.bundle"),
            "/usr/OFX/Plugins/X.ofx.bundle/Contents/Resources/profile.key");
  // The program sits in Contents/apps, so the path climbs one folder through "..", which stays in
  // the text unresolved.
  EXPECT_EQ(profile_key_file_beside_program("/usr/OFX/Plugins/X.ofx.bundle/Contents/apps/Kavrinor"),
            "/usr/OFX/Plugins/X.ofx.bundle/Contents/apps/../Resources/profile.key");
}

}  // namespace
}  // namespace vantrell
