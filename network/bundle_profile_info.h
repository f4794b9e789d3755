#pragma once

#include <string>
#include <vector>

#include "src/camera/profile_info.h"
#include "src/common/profile/profile_info.h"
#include "src/profile_files/clut_reader.h"
#include "src/profile_files/mlut_reader.h"

namespace vantrell::common::profile {

// The names of the regular files directly in the folder whose names end in "mlut" or
// "clut", in the order the file system lists them. A listing error (a missing folder too)
// ends the walk and keeps the names found so far.
std::vector<std::string> list_profile_files(const std::string& folder);

}  // namespace vantrell::common::profile

namespace vantrell::film {

// The record of an installed film or print-media file: its properties (with the readers'
// fall-backs), local_path the relative path, file_size the number of LUTs, published.
common::profile::ProfileInfo mlut_to_profile_info(const MlutDocument& document,
                                                  const std::string& relative_path);

}  // namespace vantrell::film

namespace vantrell::camera {

// The record of an installed camera file: its properties, local_path the relative path,
// file_size the payload's length in bytes, published.
ProfileInfo clut_to_profile_info(const ClutDocument& document, const std::string& relative_path);

}  // namespace vantrell::camera
