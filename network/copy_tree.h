#pragma once

#include <string>

#include "common/error.h"

namespace vantrell::common::profile {

// Copies every folder and regular file below source to the same relative path below
// destination (other entries are ignored; files only the destination holds stay). Each
// file is replaced through an AtomicFileWriter (mode 0644), so a copy that fails or is
// killed leaves every file whole, old or new; the leftovers of such writers are removed
// from each folder copied into first. No symbolic link below destination is followed
// (walk_folders): one met on the way stops the copy with an error naming its path. Code 0
// when the whole tree was copied; else the first failure's error, and what was copied stays.
Error copy_tree(const std::string& source, const std::string& destination);

}  // namespace vantrell::common::profile
