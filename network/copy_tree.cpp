/*
 * Mirrors a folder tree onto a destination, one entry at a time. The destination root is entered
 * first, then a recursive walk enters each folder and copies each regular file, and the first
 * Error ends the walk. A folder is entered before its files are written, so the clean-up there
 * meets no file in progress.
 */
#include "network/copy_tree.h"

#include <filesystem>

#include "common/folder_walk.h"
#include "common/private_files.h"
#include "common/regular_file.h"

namespace vantrell::common::profile {
namespace {

namespace fs = std::filesystem;

Error copy_file(const fs::path& source, const std::string& destination, const std::string& relative) {
  const auto in = open_regular_file(source.string(), Links::kRefuse);
  if (!in) return in.error();
  auto writer = open_writer_below(destination, relative);
  if (!writer) return writer.error();
  Error written;
  // A failed write is kept and later pieces are skipped, since the callback has no way to stop the
  // reader. Commit comes after both checks, so a partly read source does not replace the old file.
  const Error read = read_chunks(*in, source.string(), [&](std::string_view piece) {
    if (!written) written = writer->write(piece);
  });
  if (read) return read;
  if (written) return written;
  return writer->commit(0644);
}

Error enter_folder(const std::string& destination, const std::string& relative) {
  if (Error error = walk_folders(destination, relative)) return error;
  remove_partial_files(destination + "/" + relative);
  return {};
}

}  // namespace

Error copy_tree(const std::string& source, const std::string& destination) {
  try {
    const fs::path root = fs::weakly_canonical(source);
    if (Error error = make_private_folder(destination)) return error;
    if (Error error = enter_folder(destination, {})) return error;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      // The entry's own type, so a link matches neither branch.
      const auto type = entry.symlink_status().type();
      // With root /a/src, the entry /a/src/x/y.bin gives x/y.bin.
      const std::string relative = entry.path().lexically_relative(root).string();
      if (type == fs::file_type::directory) {
        if (Error error = enter_folder(destination, relative)) return error;
      } else if (type == fs::file_type::regular) {
        if (Error error = copy_file(entry.path(), destination, relative)) return error;
      }
    }
    return {};
  } catch (const std::exception& exception) {
    return Error(400, exception.what());
  }
}

}  // namespace vantrell::common::profile
