#pragma once

#include <string>

namespace vantrell {

// "Vantrell error: " followed by the printf-style text, formatted into 1024 bytes
// (longer text is cut at 1023 characters).
std::string error_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same routine under the name the desktop program uses.
std::string make_error_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vantrell
