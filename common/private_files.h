#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/expected.h"

namespace vantrell {

// Whose file a private file may be. Either way no one else may write it.
enum class FileOwner {
  kEffectiveUser,        // caches of native code and parsed metadata
  kRootOrEffectiveUser,  // files an installed bundle may hold: the payload key, settings
};

// Empty when the file or folder described by st is owned as owner allows and is writable
// by neither group nor others; else why not ("it is owned by uid 7", ...).
std::string ownership_problem(const struct stat& st, FileOwner owner);

// Creates the folder with mode 0700, and each missing parent likewise. Code 0 when a folder
// is there afterwards, else 400 with the system's message.
Error make_private_folder(const std::string& path);

// Code 0 when path is a folder, not a symbolic link, that passes ownership_problem; else
// 400 "<path> is not used: <why>".
Error check_private_folder(const std::string& path, FileOwner owner);

// A file written in pieces that replaces path only when committed: the pieces go to a
// temporary file "." + name + ".XXXXXX.part" (mode 0600) in path's folder, which commit()
// gives the mode, syncs, closes and renames over path, so readers see the old or the new
// content. A writer destroyed or discarded before its commit removes the temporary file.
class AtomicFileWriter {
 public:
  // 400 "<path> cannot be written: <why>" when the temporary file cannot be made.
  static nonstd::expected<AtomicFileWriter, Error> open(const std::string& path);

  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&&) = delete;
  ~AtomicFileWriter();

  // Writes all bytes; 400 with the system's message on a short or failed write, after which
  // the writer only discards.
  Error write(std::string_view bytes);
  // Code 0 once path holds the written bytes; else 400 with the system's message and the
  // temporary file removed.
  Error commit(mode_t mode);
  // Removes the temporary file (when not committed).
  void discard() noexcept;

  const std::string& path() const noexcept { return path_; }
  const std::string& temporary_path() const noexcept { return temporary_; }
  std::uint64_t written() const noexcept { return written_; }

 private:
  AtomicFileWriter(std::string path, std::string temporary, int fd)
      : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  int error_ = 0;
  std::uint64_t written_ = 0;
};

// Whether a folder entry's name is one of AtomicFileWriter's temporary files.
bool is_partial_file_name(std::string_view name) noexcept;
// Removes the temporary files that writers interrupted before their commit (a killed
// process) left in the folder; one that its writer still holds open (locked) stays. A missing
// folder holds none.
void remove_partial_files(const std::string& folder);

// Replaces the file's content with bytes through an AtomicFileWriter with that mode.
// 400 with the system's message on failure; no temporary file is left behind.
Error write_file_atomically(const std::string& path, std::string_view bytes, mode_t mode = 0600);

// The content of a regular file, not reached through a symbolic link, that passes
// ownership_problem; else 400 "<path> ...: <why>". Opened by open_regular_file, so anything
// else at path is refused without waiting on it.
nonstd::expected<std::string, Error> read_private_file(const std::string& path, FileOwner owner);

}  // namespace vantrell
