/*
 * Downloads a bundle over HTTP into a uniquely named temporary file. download_bundle_file creates
 * the file and owns its descriptor, transfer runs the request and judges the outcome, and libcurl
 * calls write_bytes and report_progress meanwhile. After a failure the file is closed and removed
 * before the error is returned.
 */
#include "network/bundle_download.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "common/env.h"
#include "common/error_text.h"
#include "network/curl_handle.h"

namespace vantrell::common::profile {
namespace {

constexpr const char* kSuffix = ".zqjbundle";

// A short count when the bytes are not all written, which makes libcurl fail the transfer.
size_t write_bytes(char* data, size_t size, size_t count, void* target) {
  const int fd = *static_cast<int*>(target);
  const size_t total = size * count;
  size_t done = 0;
  // write may take fewer bytes than offered, so the loop goes on from where it stopped. An
  // interrupted call is retried; another error or a zero count ends it.
  while (done < total) {
    const ssize_t n = ::write(fd, data + done, total - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

int report_progress(void* callback, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  const auto& report = *static_cast<const ProgressCallback*>(callback);
  // The total is 0 while the size is unknown, and dividing by it would give no usable percentage.
  // With 50 of 200 bytes received, the callback gets 25.
  if (total > 0 && report) {
    const double percent = static_cast<double>(now) / static_cast<double>(total) * 100.0;
    report(static_cast<float>(percent));
  }
  // A nonzero result would make libcurl abort the transfer.
  return 0;
}

Error transfer(const std::string& url, const std::string& token, const ProgressCallback& progress,
               const TransferLimits& limits, int& fd) {
  const network::CurlHandle handle = network::open_curl_handle();
  if (!handle) return Error(400, "Failed to initialize CURL");
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_bytes);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &fd);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, report_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
  // libcurl leaves progress reporting off by default, so report_progress would not run without
  // this.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XOAUTH2_BEARER, token.c_str());
  // curl_easy_setopt is variadic and reads a long here, so the argument must have exactly that
  // width.
  curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BEARER));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connect_seconds);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.low_speed_seconds);
  // An HTTP error status still counts as a completed transfer for libcurl, so the status is
  // checked separately below. By then the error body may already be in the file, which the caller
  // deletes.
  if (const CURLcode result = curl_easy_perform(h); result != CURLE_OK) {
    return Error(400, curl_easy_strerror(result));
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (status == 403) return Error(403, "403 forbidden");
  if (status < 200 || status > 299) {
    return Error(400, make_error_text("Bundle download failed with HTTP status %ld", status));
  }
  return {};
}

}  // namespace

nonstd::expected<std::string, Error> download_bundle_file(const std::string& url, const std::string& token,
                                                          const ProgressCallback& progress,
                                                          const TransferLimits& limits) {
  std::string path = temp_folder() + "/raw_profiles.XXXXXX" + kSuffix;
  // mkostemps replaces the X characters in place, so path holds the real name afterwards. It needs
  // the suffix length, 10 here, to find them.
  int fd = ::mkostemps(path.data(), static_cast<int>(std::char_traits<char>::length(kSuffix)), O_CLOEXEC);
  if (fd < 0) return nonstd::make_unexpected(Error(400, "Failed to open file for writing: " + path));
  Error error = transfer(url, token, progress, limits, fd);
  // Closing can reveal a late write failure, but an earlier transfer error takes precedence.
  if (::close(fd) != 0 && !error) error = Error(400, "Failed to write file: " + path);
  if (error) {
    ::unlink(path.c_str());
    return nonstd::make_unexpected(error);
  }
  return path;
}

}  // namespace vantrell::common::profile
