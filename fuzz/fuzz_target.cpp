/*
 * Keeps the list of registered targets and the process's scratch folder, each a function-local
 * static built on first use, so a target registered during another source's static initialization
 * finds the list ready.
 */
#include "fuzz/fuzz_target.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vantrell::fuzz {
namespace {

struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrell-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

std::vector<Target>& targets() {
  static std::vector<Target> all;
  return all;
}

bool register_target(const Target& target) {
  targets().push_back(target);
  return true;
}

const std::string& scratch_folder() {
  static const ScratchFolder folder;
  return folder.path;
}

std::string write_scratch(const std::string& name, Input bytes) {
  const std::string path = scratch_folder() + "/" + name;
  // The temporary stream is destroyed at the end of this statement, so the bytes are flushed and
  // the file closed before the caller gets its path.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace vantrell::fuzz
