#pragma once

#include <curl/curl.h>

#include <memory>

namespace vantrell::network {

struct CurlHandleDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;

// A new easy handle, or null when libcurl cannot make one. Every handle of the program comes
// from here: no signals, https only (also after a redirect), peer and host verification on,
// and the PEM file named by VANTRELL_CA_BUNDLE, when set, as the trusted authorities.
CurlHandle open_curl_handle();

}  // namespace vantrell::network
