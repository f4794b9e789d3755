/*
 * Keeps one key and its mutex together in a function-local static, so the slot is ready even for a
 * call made during static initialisation.
 */
#include "profiles/profile_payload_key.h"

#include <mutex>
#include <utility>

namespace vantrell {
namespace {

struct KeySlot {
  std::mutex mutex;
  Bytes key;
};

KeySlot& slot() {
  static KeySlot instance;
  return instance;
}

}  // namespace

Bytes profile_payload_key() {
  std::lock_guard lock(slot().mutex);
  return slot().key;
}

void set_profile_payload_key(Bytes key) {
  std::lock_guard lock(slot().mutex);
  slot().key = std::move(key);
}

}  // namespace vantrell
