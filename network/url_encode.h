#pragma once

#include <string>
#include <string_view>

namespace vantrell::network {

// A resource address as it is sent: ASCII letters, digits and ! & ' ( ) * - . / : = ? _ ~
// unchanged, a space as '+', every other byte as '%' and two lower-case hex digits.
std::string url_encode(std::string_view text);

// The address up to its query ('?'), which holds the cuid and the signature.
std::string without_query(std::string_view address);

}  // namespace vantrell::network
