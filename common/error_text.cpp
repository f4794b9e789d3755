/*
 * Two variadic functions each open a va_list and hand it to one formatter, which adds the prefix.
 */
#include "common/error_text.h"

#include <cstdarg>
#include <cstdio>

namespace vantrell {
namespace {

std::string format_error(const char* format, va_list args) {
  char buffer[1024];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  // A negative result means formatting failed and the buffer cannot be relied on, so only the
  // prefix is returned.
  if (n < 0) buffer[0] = '\0';
  return std::string("Vantrell error: ") + buffer;
}

}  // namespace

std::string error_message(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = format_error(format, args);
  va_end(args);
  return text;
}

std::string make_error_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = format_error(format, args);
  va_end(args);
  return text;
}

}  // namespace vantrell
