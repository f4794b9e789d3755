#pragma once

#include <string>

namespace vantrell::common::profile {

// Copies every folder and regular file below source to the same relative path below
// destination (other entries are ignored; files only the destination holds stay). Each
// file is replaced through an AtomicFileWriter (mode 0644), so a copy that fails or is
// killed leaves every file whole, old or new; the leftovers of such writers are removed
// from each folder copied into first. False at the first failure; what was copied stays.
bool copy_tree(const std::string& source, const std::string& destination);

}  // namespace vantrell::common::profile
