/*
 * Prepares resource addresses: one function encodes them for sending, the other cuts off the
 * query.
 */
#include "network/url_encode.h"

namespace vantrell::network {

std::string url_encode(std::string_view text) {
  static constexpr std::string_view kKept = "!&'()*-./:=?_~";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    // The unsigned cast keeps the shift below within 0 to 15: byte 0xC3 becomes "%c3".
    const auto byte = static_cast<unsigned char>(c);
    const bool alnum = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= 'A' && byte <= 'Z');
    // A '%' is not kept, so encoding twice turns "%20" into "%2520".
    if (alnum || kKept.find(c) != std::string_view::npos) {
      encoded += c;
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xf];
    }
  }
  return encoded;
}

std::string without_query(std::string_view address) {
  // Without a '?', find gives npos and substr returns the whole address.
  return std::string(address.substr(0, address.find('?')));
}

}  // namespace vantrell::network
