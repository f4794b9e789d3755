#include "network/copy_tree.h"

#include <filesystem>
#include <fstream>

#include "common/private_files.h"

namespace vantrell::common::profile {
namespace {

namespace fs = std::filesystem;

bool copy_file(const fs::path& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  auto writer = AtomicFileWriter::open(target);
  if (!in || !writer) return false;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (writer->write(std::string_view(buffer, static_cast<std::size_t>(in.gcount())))) return false;
  }
  return !in.bad() && !writer->commit(0644);
}

bool enter_folder(const std::string& folder) {
  if (make_private_folder(folder)) return false;
  remove_partial_files(folder);
  return true;
}

}  // namespace

bool copy_tree(const std::string& source, const std::string& destination) {
  try {
    const fs::path root = fs::weakly_canonical(source);
    if (!enter_folder(destination)) return false;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const auto type = entry.symlink_status().type();
      const std::string target = destination + "/" + entry.path().lexically_relative(root).string();
      if (type == fs::file_type::directory && !enter_folder(target)) return false;
      if (type == fs::file_type::regular && !copy_file(entry.path(), target)) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vantrell::common::profile
