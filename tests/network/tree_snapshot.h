/*
 * Reads a folder tree into a sorted map, so that a test can compare two states of it with one
 * equality check.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace vantrell::network::testing {

// Every entry below a folder by relative path: a file's bytes, "<folder>" or "<link>".
using TreeSnapshot = std::map<std::string, std::string>;

// Keys are relative, such as "LUTs/film/a.mlut", so trees under different roots compare equal. An
// empty folder gives an empty map; a missing one throws.
inline TreeSnapshot snapshot(const std::string& folder) {
  namespace fs = std::filesystem;
  TreeSnapshot tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string path = entry.path().lexically_relative(folder).string();
    // symlink_status() describes the link itself; status() would follow it and report the target's
    // type.
    const auto type = entry.symlink_status().type();
    if (type == fs::file_type::directory) {
      tree[path] = "<folder>";
    } else if (type == fs::file_type::symlink) {
      tree[path] = "<link>";
    } else {
      std::ifstream file(entry.path(), std::ios::binary);
      tree[path] = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
  }
  return tree;
}

}  // namespace vantrell::network::testing
