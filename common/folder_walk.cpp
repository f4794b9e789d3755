/*
 * Checks or makes a chain of folders one name at a time, holding a descriptor on the current
 * folder and opening the next name relative to it. walk_folders splits the names and moves the
 * descriptor down, while enter takes a single step and words its failure with the path reached so
 * far. The other two functions reduce their arguments to such a walk, and open_writer_below opens
 * its writer by whole path once the parents have passed.
 */
#include "common/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/file_errors.h"
#include "common/regular_file.h"

namespace vantrell {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder name below the open folder at, not reached through a link; made when missing and make is set.
nonstd::expected<Descriptor, Error> enter(const Descriptor& at, const std::string& name, const std::string& path,
                                          bool make) {
  using nonstd::make_unexpected;
  // O_NOFOLLOW does not stop "..", which is a real folder, so it is refused by name.
  if (name == "..") return make_unexpected(file_refusal(path, "it leaves the folder"));
  Descriptor folder(::openat(at.get(), name.c_str(), kFolderFlags));
  if (folder.get() < 0 && errno == ENOENT && make) {
    // EEXIST is accepted because another process may have made the entry since the first open; the
    // second open decides whether it is a folder.
    if (::mkdirat(at.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
      return make_unexpected(file_system_error(path, "cannot be made", errno));
    }
    folder = Descriptor(::openat(at.get(), name.c_str(), kFolderFlags));
  }
  if (folder.get() >= 0) return folder;
  // Saved first because fstatat may overwrite errno.
  const int error = errno;
  if (error == ENOTDIR || error == ELOOP) {
    struct stat st {};
    const bool link = ::fstatat(at.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    return make_unexpected(file_refusal(path, link ? "it is a symbolic link" : "it is not a folder"));
  }
  return make_unexpected(file_system_error(path, "cannot be read", error));
}

std::string_view parent_of(std::string_view relative) {
  const auto slash = relative.find_last_of('/');
  return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

}  // namespace

Error walk_folders(const std::string& root, std::string_view relative, MissingFolders missing) {
  Descriptor at(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (at.get() < 0) return file_system_error(root, "cannot be read", errno);
  std::string path = root;
  while (!relative.empty()) {
    const auto slash = relative.find('/');
    const std::string name(relative.substr(0, slash));
    // "LUTs/print" yields "LUTs" and leaves "print"; the last name has no slash, so the rest
    // becomes empty and the loop ends.
    relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
    if (name.empty() || name == ".") continue;
    path += "/" + name;
    auto folder = enter(at, name, path, missing == MissingFolders::kMake);
    if (!folder) return folder.error();
    // Closes the parent's descriptor, so the walk does not pile up open folders.
    at = std::move(*folder);
  }
  return {};
}

Error walk_to_folder(const std::string& root, const std::string& folder, MissingFolders missing) {
  // The added slash keeps siblings out: with root "/a/b", "/a/bc" is refused.
  if (!folder.starts_with(root + "/")) return Error(400, folder + " is not in " + root);
  return walk_folders(root, std::string_view(folder).substr(root.size()), missing);
}

nonstd::expected<AtomicFileWriter, Error> open_writer_below(const std::string& root, std::string_view relative) {
  if (Error error = walk_folders(root, parent_of(relative))) return nonstd::make_unexpected(error);
  std::string path = root;
  if (!relative.starts_with('/')) path += '/';
  path += relative;
  return AtomicFileWriter::open(path);
}

}  // namespace vantrell
