// The report of a chain released rejected with no step having handled the rejection.

#include <atomic>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "promise/promise.h"
#include "promise/settled.h"

namespace promise {

namespace {

// These numbers go into the printed messages; as constants they stay the same when code here
// moves.
constexpr int kRuntimeErrorLine = 435;
constexpr int kOtherReasonLine = 438;
constexpr int kHandlerThrewLine = 455;

// Set while this thread reports, so the promise a report makes is not reported again.
thread_local std::atomic<bool> reporting{false};

std::mutex& handler_mutex() {
  static std::mutex mutex;
  return mutex;
}

any& uncaught_handler() {
  static any handler;
  return handler;
}

// Returns the handler by value, so handler_mutex is free again before the handler runs and a
// handler may itself call setUncaughtExceptionHandler without blocking.
any current_handler() {
  const std::lock_guard lock(handler_mutex());
  const any& handler = uncaught_handler();
  return handler.empty() ? *PromiseHolder::getDefaultUncaughtExceptionHandler() : handler;
}

// Clearing the flag instead of restoring it is enough, because report_uncaught returns before
// making a scope when the flag is already set.
class ReportScope {
 public:
  ReportScope() { reporting = true; }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;
  ~ReportScope() { reporting = false; }
};

}  // namespace

any* PromiseHolder::getDefaultUncaughtExceptionHandler() {
  static any handler([](Promise& rejected) {
    // For a value that is no std::runtime_error, convert_and_call throws bad_any_cast instead of
    // calling the first step. The second takes no parameter, so it needs no conversion.
    rejected
        .fail([](const std::runtime_error& error) {
          std::fprintf(stderr, "onUncaughtException in line %d, %s\n", kRuntimeErrorLine,
                       error.what());
        })
        .fail([] { std::fprintf(stderr, "onUncaughtException in line %d\n", kOtherReasonLine); });
  });
  return &handler;
}

void PromiseHolder::setUncaughtExceptionHandler(any handler) {
  const std::lock_guard lock(handler_mutex());
  uncaught_handler() = std::move(handler);
}

PromiseHolder::~PromiseHolder() {
  if (state == State::rejected) report_uncaught();
}

void PromiseHolder::report_uncaught() noexcept {
  // reject(value) below makes another rejected holder; if the handler leaves it rejected, its
  // destructor comes back here and would otherwise report without end.
  if (reporting) return;
  const ReportScope scope;
  try {
    any handler = current_handler();
    handler.call(any(reject(value)));
  } catch (...) {
    std::fprintf(stderr, "onUncaughtException in line %d\n", kHandlerThrewLine);
  }
}

}  // namespace promise
