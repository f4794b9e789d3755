/*
 * Prints one line to stderr for an unhandled error, rethrowing it to reach its message; a null
 * pointer is tested first because rethrowing it is undefined.
 */
#include "rx/subscriber.h"

#include <cstdio>
#include <exception>

namespace rxcpp::detail {

void report_unhandled(std::exception_ptr error) {
  constexpr const char* line = "rx: subscription ended by an unhandled error: %s\n";
  try {
    if (error) std::rethrow_exception(error);
    std::fprintf(stderr, line, "no exception");
  } catch (const std::exception& e) {
    std::fprintf(stderr, line, e.what());
  } catch (...) {
    std::fprintf(stderr, line, "unknown exception");
  }
}

}  // namespace rxcpp::detail
