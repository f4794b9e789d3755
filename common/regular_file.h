#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/error.h"
#include "common/expected.h"

namespace vantrell {

// Owns an open file descriptor and closes it.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();

  int get() const noexcept { return fd_; }

 private:
  int fd_;
};

// Whether opening a file follows a symbolic link in its last name.
enum class Links { kFollow, kRefuse };

// A regular file open for reading, with what fstat said of the open descriptor.
struct RegularFile {
  Descriptor fd;
  struct stat info {};
};

// Opens path for reading without waiting on it (a FIFO without a writer or a device never blocks
// the open) and checks on the open descriptor that it is a regular file. Else 400
// "<path> cannot be read: <why>", "<path> is not used: it is not a regular file" or, when links
// are refused, "<path> is not used: it is a symbolic link".
nonstd::expected<RegularFile, Error> open_regular_file(const std::string& path, Links links = Links::kFollow);

// Hands each piece of the file's content, in order, to take; 400 "<path> cannot be read: <why>"
// when a read fails.
Error read_chunks(const RegularFile& file, const std::string& path,
                  const std::function<void(std::string_view)>& take);

// The file's content from its current position to its end; the errors of read_chunks.
nonstd::expected<std::string, Error> read_content(const RegularFile& file, const std::string& path);

// The whole content of the regular file at path; the errors of open_regular_file and read_chunks.
nonstd::expected<std::string, Error> read_regular_file(const std::string& path, Links links = Links::kFollow);

}  // namespace vantrell
