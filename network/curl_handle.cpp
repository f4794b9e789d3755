/*
 * Makes libcurl easy handles with the shared signal, protocol and verification settings, so
 * callers add only what their own transfer needs.
 */
#include "network/curl_handle.h"

#include "common/env.h"

namespace vantrell::network {

CurlHandle open_curl_handle() {
  CurlHandle handle(curl_easy_init());
  if (!handle) return handle;
  CURL* h = handle.get();
  // Without this, libcurl's timeouts may use signals, which do not suit transfers on several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const auto bundle = get_env_nonempty("VANTRELL_CA_BUNDLE")) {
    curl_easy_setopt(h, CURLOPT_CAINFO, bundle->c_str());
  }
  return handle;
}

}  // namespace vantrell::network
