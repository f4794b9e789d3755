/*
 * Makes and checks folders and files that only a permitted owner may write, and replaces files by
 * way of a temporary one. AtomicFileWriter goes from open through write to commit; its first error
 * stays in error_ and blocks the later steps. A non-empty temporary_ means there is still a file
 * to unlink, which discard does, also from the destructor. ownership_problem serves both the
 * folder check and the private read, and the writer's flock lets remove_partial_files tell an
 * abandoned temporary file from a live one.
 */
#include "common/private_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "common/file_errors.h"
#include "common/regular_file.h"

namespace vantrell {
namespace {

constexpr const char* kPartSuffix = ".part";

}  // namespace

std::string ownership_problem(const struct stat& st, FileOwner owner) {
  const bool owned = st.st_uid == ::geteuid() || (owner == FileOwner::kRootOrEffectiveUser && st.st_uid == 0);
  if (!owned) return "it is owned by uid " + std::to_string(st.st_uid);
  // Only write bits count: mode 0644 passes, 0664 does not.
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "it is writable by group or others";
  return {};
}

Error make_private_folder(const std::string& path) {
  if (path.empty()) return Error(400, "no folder is given");
  std::filesystem::path part;
  for (const auto& name : std::filesystem::path(path)) {
    // For "/a/b/" part grows as "/", "/a", "/a/b"; the root and the empty name after a trailing
    // slash are skipped.
    part /= name;
    if (name == "/" || name.empty()) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return file_system_error(part.string(), "cannot be made", errno);
    }
  }
  struct stat st {};
  // stat follows links, so a link to a folder is accepted here, while check_private_folder uses
  // lstat and refuses it.
  if (::stat(path.c_str(), &st) != 0) return file_system_error(path, "cannot be read", errno);
  if (!S_ISDIR(st.st_mode)) return Error(400, path + " is not a folder");
  return {};
}

Error check_private_folder(const std::string& path, FileOwner owner) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return file_system_error(path, "cannot be read", errno);
  if (S_ISLNK(st.st_mode)) return file_refusal(path, "it is a symbolic link");
  if (!S_ISDIR(st.st_mode)) return file_refusal(path, "it is not a folder");
  if (auto why = ownership_problem(st, owner); !why.empty()) return file_refusal(path, why);
  return {};
}

nonstd::expected<AtomicFileWriter, Error> AtomicFileWriter::open(const std::string& path) {
  const std::filesystem::path target(path);
  // "/c/a.bin" gives "/c/.a.bin.XXXXXX.part"; staying in the target's folder lets rename replace
  // the target without crossing file systems.
  std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX" + kPartSuffix))
          .string();
  // mkostemps fills in the six X characters in place and needs the suffix length to find them.
  const int fd = ::mkostemps(temporary.data(), std::strlen(kPartSuffix), O_CLOEXEC);
  if (fd < 0) return nonstd::make_unexpected(file_system_error(path, "cannot be written", errno));
  // Held until the descriptor closes (with the process at the latest): remove_partial_files
  // leaves a locked temporary file to its writer.
  ::flock(fd, LOCK_EX | LOCK_NB);
  return AtomicFileWriter(path, std::move(temporary), fd);
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      written_(other.written_) {
  // A moved-from string may keep its text, and a leftover name would make other's destructor
  // unlink the file this writer now owns.
  other.temporary_.clear();
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

Error AtomicFileWriter::write(std::string_view bytes) {
  if (error_ == 0 && fd_ < 0) error_ = EBADF;
  while (error_ == 0 && !bytes.empty()) {
    // One call may take only part of the bytes, so the loop continues with the rest and repeats an
    // interrupted call.
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
  return error_ ? file_system_error(path_, "cannot be written", error_) : Error();
}

Error AtomicFileWriter::commit(mode_t mode) {
  if (error_ == 0 && fd_ < 0) error_ = EBADF;
  errno = 0;
  // Syncing before the rename keeps path from naming content that has not been flushed.
  if (error_ == 0 && (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0)) error_ = errno ? errno : EIO;
  // Closes even after an earlier error, but keeps that error; fd_ becomes -1 first, so discard
  // cannot close the number again.
  if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0 && error_ == 0) error_ = errno;
  if (error_ == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    discard();
    return file_system_error(path_, "cannot be written", error_);
  }
  // The rename used up the temporary name, so the destructor must find nothing to unlink.
  temporary_.clear();
  return {};
}

void AtomicFileWriter::discard() noexcept {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool is_partial_file_name(std::string_view name) noexcept {
  // "." + at least one character + "." + six random characters + ".part"
  constexpr std::size_t kTail = 1 + 6 + 5;
  // The shortest match has 14 characters, as in ".a.XXXXXX.part", where the second dot is 12 from
  // the end.
  return name.size() >= 2 + kTail && name.front() == '.' && name.ends_with(kPartSuffix) &&
         name[name.size() - kTail] == '.';
}

void remove_partial_files(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!is_partial_file_name(entry.path().filename().string())) continue;
    auto file = open_regular_file(entry.path().string(), Links::kRefuse);
    // The lock attempt fails while a writer holds the file; a lock gained here ends when file is
    // destroyed.
    if (file && ::flock(file->fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(entry.path().c_str());
  }
}

Error write_file_atomically(const std::string& path, std::string_view bytes, mode_t mode) {
  auto writer = AtomicFileWriter::open(path);
  if (!writer) return writer.error();
  if (Error e = writer->write(bytes)) return e;
  return writer->commit(mode);
}

nonstd::expected<std::string, Error> read_private_file(const std::string& path, FileOwner owner) {
  auto file = open_regular_file(path, Links::kRefuse);
  if (!file) return nonstd::make_unexpected(file.error());
  // The owner and mode come from the opened descriptor, so they describe the file that is read
  // even if path is replaced meanwhile.
  if (auto why = ownership_problem(file->info, owner); !why.empty()) {
    return nonstd::make_unexpected(file_refusal(path, why));
  }
  return read_content(*file, path);
}

}  // namespace vantrell
