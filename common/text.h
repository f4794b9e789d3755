#pragma once

#include <string>
#include <string_view>

namespace vantrell {

// UTF-8 to UTF-16, up to the first NUL; each malformed sequence becomes U+FFFD.
std::u16string utf8_to_wide(std::string_view text);

// UTF-16 to UTF-8, up to the first NUL; an unpaired surrogate becomes U+FFFD.
std::string wide_to_utf8(std::u16string_view text);

std::string to_lower(std::string_view text);

}  // namespace vantrell
