#pragma once

#include <string>

#include "common/error.h"
#include "common/expected.h"
#include "network/bundle_unpack.h"

namespace vantrell::common::profile {

// When a bundle transfer is abandoned; the whole transfer has no limit.
struct TransferLimits {
  long connect_seconds = 30;
  // Slower than low_speed_bytes per second for low_speed_seconds.
  long low_speed_bytes = 1;
  long low_speed_seconds = 60;
};

// Downloads the bundle with the token as an HTTP bearer token into a new file
// "raw_profiles.XXXXXX.zqjbundle" (mode 0600) in temp_folder() and returns its path; the
// caller removes it. Progress is reported while the server has given the size. On failure
// nothing is left:
//   400 "Failed to open file for writing: <path>"   400 "Failed to initialize CURL"
//   400 libcurl's text (a refused connection, a stall, a failed write)
//   403 "403 forbidden"
//   400 "Vantrell error: Bundle download failed with HTTP status <status>" (other than 2xx)
//   400 "Failed to write file: <path>"   (the file does not close)
nonstd::expected<std::string, Error> download_bundle_file(const std::string& url, const std::string& token,
                                                          const ProgressCallback& progress,
                                                          const TransferLimits& limits = {});

}  // namespace vantrell::common::profile
