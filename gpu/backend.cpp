/*
 * Keeps one process-wide back end in a function-local static, created on first use, and guards
 * installation and lookup with one mutex. The lock covers only the lookup, not later use of the
 * returned reference.
 */
#include "gpu/backend.h"

#include <mutex>
#include <stdexcept>

namespace vantrell {
namespace {

std::mutex& backend_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Backend>& backend_slot() {
  static std::shared_ptr<Backend> slot;
  return slot;
}

}  // namespace

void set_backend(std::shared_ptr<Backend> backend) {
  std::lock_guard lock(backend_mutex());
  backend_slot() = std::move(backend);
}

Backend& backend() {
  std::lock_guard lock(backend_mutex());
  if (!backend_slot()) throw std::runtime_error("No GPU back end is installed");
  return *backend_slot();
}

}  // namespace vantrell
