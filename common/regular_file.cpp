/*
 * Opens a path, confirms from the descriptor that it is a regular file and reads it to the end.
 * open_regular_file returns the descriptor with its fstat result, read_chunks pulls pieces through
 * it and read_content joins them into one string. Reading starts at the descriptor's current
 * position, so a second pass over the same RegularFile finds nothing left.
 */
#include "common/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/file_errors.h"

namespace vantrell {
namespace {

Error unreadable(const std::string& path, int error) { return file_system_error(path, "cannot be read", error); }

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    // Releases the descriptor held so far; without the self-check, assigning an object to itself
    // would close its own.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

nonstd::expected<RegularFile, Error> open_regular_file(const std::string& path, Links links) {
  using nonstd::make_unexpected;
  // O_NONBLOCK keeps open from waiting on a FIFO without a writer, which the type check then
  // refuses. O_NOFOLLOW covers only the last name of path.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::kRefuse ? O_NOFOLLOW : 0);
  RegularFile file{Descriptor(::open(path.c_str(), flags))};
  if (file.fd.get() < 0) {
    if (errno == ELOOP && links == Links::kRefuse) return make_unexpected(file_refusal(path, "it is a symbolic link"));
    return make_unexpected(unreadable(path, errno));
  }
  if (::fstat(file.fd.get(), &file.info) != 0) return make_unexpected(unreadable(path, errno));
  if (!S_ISREG(file.info.st_mode)) return make_unexpected(file_refusal(path, "it is not a regular file"));
  // Reads of a regular file then wait for the disk as usual.
  const int status = ::fcntl(file.fd.get(), F_GETFL);
  if (status < 0 || ::fcntl(file.fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    return make_unexpected(unreadable(path, errno));
  }
  return file;
}

Error read_chunks(const RegularFile& file, const std::string& path,
                  const std::function<void(std::string_view)>& take) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unreadable(path, errno);
    if (n == 0) return {};
    // The view points into buffer, which the next read overwrites, so take must copy what it
    // keeps.
    take(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

nonstd::expected<std::string, Error> read_content(const RegularFile& file, const std::string& path) {
  std::string text;
  // st_size only sizes the allocation; the text's length comes from what is read.
  text.reserve(static_cast<std::size_t>(file.info.st_size));
  if (Error error = read_chunks(file, path, [&text](std::string_view piece) { text.append(piece); })) {
    return nonstd::make_unexpected(error);
  }
  return text;
}

nonstd::expected<std::string, Error> read_regular_file(const std::string& path, Links links) {
  auto file = open_regular_file(path, links);
  if (!file) return nonstd::make_unexpected(file.error());
  return read_content(*file, path);
}

}  // namespace vantrell
