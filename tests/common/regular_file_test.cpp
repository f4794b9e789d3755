/*
 * Checks that the readers accept regular files alone and answer without waiting, whatever stands
 * at the path. Reads that could hang on a FIFO run through a helper that gives up after a while,
 * so a blocked read becomes a failed test. The last test covers reading in pieces.
 */
#include "common/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/private_files.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_folder.h"

namespace vantrell {
namespace {

namespace fs = std::filesystem;

// Whatever stands at a path, every reader answers at once: the content of a regular file
// (through a link only when links are followed), else 400 naming the path and why.
TEST(RegularFileTest, OnlyRegularFilesAreReadAndNothingWaits) {
  testing::TempFolder folder;
  std::ofstream(folder / "plain") << "text";
  ::chmod((folder / "plain").c_str(), 0600);
  fs::create_symlink(folder / "plain", folder / "link");
  fs::create_directory(folder / "folder");
  // A plain blocking open of a FIFO for reading waits for a writer, and none comes here.
  const testing::Fifo fifo(folder / "fifo");
  const struct {
    std::string name;
    std::string path;
    Links links;
    const char* answer;  // the content, or the end of the error's text
  } cases[] = {
      {"regular file", folder / "plain", Links::kRefuse, "text"},
      {"link followed", folder / "link", Links::kFollow, "text"},
      {"link refused", folder / "link", Links::kRefuse, " is not used: it is a symbolic link"},
      {"FIFO without a writer", fifo.path(), Links::kFollow, " is not used: it is not a regular file"},
      {"folder", folder / "folder", Links::kFollow, " is not used: it is not a regular file"},
      {"character device", "/dev/null", Links::kFollow, " is not used: it is not a regular file"},
      {"missing", folder / "missing", Links::kFollow, " cannot be read: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is nested: the outer value is missing if the read did not finish in time, and the
    // inner one holds the content or the error, hence the double dereference below.
    const auto read = fifo.read_in_time([&] { return read_regular_file(c.path, c.links); });
    ASSERT_TRUE(read) << "the read waited";
    if (read->has_value()) {
      EXPECT_EQ(**read, c.answer);
    } else {
      EXPECT_EQ(read->error(), Error(400, c.path + c.answer));
    }
  }
}

TEST(RegularFileTest, PrivateFileReadRefusesAFifoAtOnce) {
  testing::TempFolder folder;
  const testing::Fifo fifo(folder / "profile.key");
  const auto read = fifo.read_in_time([&] { return read_private_file(fifo.path(), FileOwner::kRootOrEffectiveUser); });
  ASSERT_TRUE(read) << "the read waited";
  ASSERT_FALSE(read->has_value());
  // The key reader must refuse by file type, with the same text as the general reader.
  EXPECT_EQ(read->error(), Error(400, fifo.path() + " is not used: it is not a regular file"));
}

TEST(RegularFileTest, ChunksArriveInOrderAndTheDescriptorReadsBlocking) {
  testing::TempFolder folder;
  // Long enough that the content has to arrive in more than one piece; "end" after it shows
  // whether the tail comes last.
  const std::string big(200000, 'x');
  std::ofstream(folder / "big") << big << "end";
  auto file = open_regular_file(folder / "big");
  ASSERT_TRUE(file) << file.error().message();
  // O_NONBLOCK keeps an open from waiting on a FIFO, but the descriptor handed out must not carry
  // it.
  EXPECT_EQ(::fcntl(file->fd.get(), F_GETFL) & O_NONBLOCK, 0);
  // The size comes with the opened file: 200000 bytes and the three of "end".
  EXPECT_EQ(file->info.st_size, static_cast<off_t>(big.size() + 3));
  int pieces = 0;
  std::string joined;
  EXPECT_FALSE(read_chunks(*file, folder / "big", [&](std::string_view piece) {
    ++pieces;
    // Copies the piece, so the test does not depend on how long the view stays valid.
    joined.append(piece);
  }));
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(joined, big + "end");
}

}  // namespace
}  // namespace vantrell
