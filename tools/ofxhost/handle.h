#pragma once

#include <cstdint>

namespace vantrell::ofxhost {

// A tag that every object behind an OFX handle carries, so that suite calls can reject null
// and foreign handles with kOfxStatErrBadHandle instead of using them.
template <std::uint32_t Magic>
class HandleTag {
 public:
  HandleTag() = default;
  HandleTag(const HandleTag&) = default;
  HandleTag& operator=(const HandleTag&) = default;
  ~HandleTag() { magic_ = 0; }
  bool tag_valid() const { return magic_ == Magic; }

 private:
  std::uint32_t magic_ = Magic;
};

// The object behind a handle, or null when the handle is null or not of that kind.
template <class T, class Handle>
T* from_handle(Handle handle) {
  auto* object = reinterpret_cast<T*>(const_cast<void*>(static_cast<const void*>(handle)));
  return object != nullptr && object->tag_valid() ? object : nullptr;
}

}  // namespace vantrell::ofxhost
