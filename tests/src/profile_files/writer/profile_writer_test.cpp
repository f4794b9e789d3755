/*
 * Checks the writing side: which properties and keys are refused, what a written file looks like
 * on disk, and whether the film reader gets the same properties back. The last test runs the
 * command-line tool as a separate process and goes through its commands in order, since the dumps
 * need the key and the profile file made by earlier steps.
 */
#include "src/profile_files/writer/profile_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "src/profile_files/mlut_reader.h"
#include "tests/src/profile_files/profile_fixture.h"

namespace vantrell::profile_writer {
namespace {

const Bytes kKey = testing::test_key(9);

TEST(ProfileWriter, RejectsBadInput) {
  const auto lut = testing::lut_image(0);
  EXPECT_THROW(make_clut_bytes({}, lut, Bytes(31)), std::invalid_argument);
  // Two names are refused although well formed; the others are empty, start with a digit, or
  // contain a space or a colon.
  for (const char* name : {"lutCount", "luts", "", "1st", "has space", "a:b"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(make_mlut_bytes({{name, "x"}}, {lut}, kKey), std::invalid_argument);
  }
  EXPECT_THROW(make_mlut_bytes({{"nscaption", "type=Seq"}}, {lut}, kKey), std::invalid_argument);
}

TEST(ProfileWriter, WritesAReadablePngFile) {
  testing::TempFolder folder;
  const std::string path = folder / "f.mlut";
  // Texts that need escaping in XMP survive.
  const XmpProperties properties{{"nscaption", "Fïlm <5> & \"quoted\""}, {"nsid", "f"}};
  write_profile_file(path, make_mlut_bytes(properties, testing::lut_images(2), kKey));
  EXPECT_EQ(testing::mode_of(path), 0644u);
  // A PNG starts with one non-text byte, followed by these three letters.
  EXPECT_EQ(testing::read_text(path).substr(1, 3), "PNG");
  const auto document = film::read_mlut_file(path, kKey, "", true);
  ASSERT_TRUE(document.has_value()) << document.error().message();
  // Compares the whole map, so a bookkeeping field that leaked into the properties would fail too.
  EXPECT_EQ(document->properties, properties);
  // The writer does not create a missing parent folder.
  EXPECT_THROW(write_profile_file(folder / "missing/f.mlut", {}), std::runtime_error);
}

TEST(ProfileFileTool, MakesAndDumpsFiles) {
  testing::TempFolder folder;
  const std::string tool = PROFILEFILE_TOOL;
  const auto run = [&](const std::string& arguments) {
    // Output and errors go to one file that the next run overwrites, so it has to be read before
    // then. The arguments reach the shell unquoted, so they must not contain spaces.
    return std::system((tool + " " + arguments + " > " + folder / "out.txt" + " 2>&1").c_str());
  };
  const std::string key = folder / "k.key";
  ASSERT_EQ(run("new-key " + key), 0);
  EXPECT_EQ(testing::mode_of(key), 0600u);

  const std::string lut = folder / "lut.png";
  testing::write_bytes(lut, testing::lut_image(3));
  ASSERT_EQ(run("make " + folder / "a.mlut" + " --key-file " + key +
                " --set nsid=a --set datetime=2024-01-01T00:00:00Z --identity 2 --lut " + lut), 0)
      << testing::read_text(folder / "out.txt");
  ASSERT_EQ(run("dump " + folder / "a.mlut" + " --key-file " + key), 0);
  // Properties come out sorted by name, not in the order given, while LUTs keep their command-line
  // order. Both are level 2, hence cube 4.
  EXPECT_EQ(testing::read_text(folder / "out.txt"),
            "datetime=2024-01-01T00:00:00Z\nnsid=a\n"
            "lut 0: " + std::to_string(encode_lut_image(identity_cube(2)).size()) + " bytes, cube 4\n"
            "lut 1: " + std::to_string(testing::lut_image(3).size()) + " bytes, cube 4\n");

  // A camera file holds a single LUT, so a second one is refused.
  EXPECT_NE(run("make " + folder / "b.clut" + " --key-file " + key + " --identity 2 --identity 2"), 0);
  EXPECT_NE(run("dump " + folder / "a.mlut"), 0);  // no key
  ::setenv("VANTRELL_PROFILE_KEY", std::string(64, '7').c_str(), 1);
  // 64 sevens form a well-formed key, so the run gets past key loading and fails at the payloads.
  EXPECT_NE(run("dump " + folder / "a.mlut"), 0);  // another key
  EXPECT_NE(testing::read_text(folder / "out.txt").find("could not be parsed"), std::string::npos);
  ::unsetenv("VANTRELL_PROFILE_KEY");
}

}  // namespace
}  // namespace vantrell::profile_writer
