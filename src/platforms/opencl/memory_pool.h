#pragma once

#include <CL/cl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>

namespace vantrell::opencl {

// What a pool keeps between render actions: everything up to its limit (CPU devices, where
// the memory is the host's and fresh allocations page-fault), or nothing (other devices: the
// memory goes back when the last render on the queue ends).
enum class PoolMode { kKeep, kRelease };

// Keeping on a device whose own CL_DEVICE_TYPE is CPU, releasing elsewhere.
// VANTRELL_OPENCL_POOL=keep or =release forces either on every device (read each time a
// queue's pool is made); any other value throws std::runtime_error.
PoolMode pool_mode(cl_device_id device);

// Device memory kept for reuse on one command queue: an image or buffer released by its
// holder waits here under the key of its full description and is handed out again for the
// same key. Keeping memory per queue keeps reuse in the queue's order, so a kept object is
// never handed out while a command of another queue may still use it. The pool holds at
// most `limit` bytes (0: four times the largest object asked for), trimmed least recently
// released first. In the releasing mode objects are kept only while a render runs on the
// queue (begin_render to end_render): the last render to end releases what is kept, and an
// object released outside a render goes at once.
class MemoryPool {
 public:
  explicit MemoryPool(std::uint64_t limit = 0, PoolMode mode = PoolMode::kKeep)
      : limit_(limit), mode_(mode) {}
  ~MemoryPool();
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;

  // Makes a cl_mem: returns the code of the call and the object (null on failure).
  using Create = std::function<cl_mem(cl_int& code)>;

  // A kept object of `key`, else a new one from `create`. When `create` fails for lack of
  // memory the pool is emptied and `create` runs once more; its code is in `code` (and the
  // result null) when that fails too.
  cl_mem acquire(const std::string& key, std::uint64_t bytes, const Create& create, cl_int& code);
  // Keeps `mem` (the caller's reference passes to the pool), trimming to the limit.
  void release(const std::string& key, std::uint64_t bytes, cl_mem mem);
  // Releases every kept object.
  void clear();
  // A render action starts or ends its work on the pool's queue.
  void begin_render();
  void end_render();

  PoolMode mode() const { return mode_; }

  void set_limit(std::uint64_t limit);
  // Objects made by `create` since the pool was made.
  std::uint64_t system_allocations() const;
  std::uint64_t kept_bytes() const;
  std::size_t kept_objects() const;

 private:
  struct Entry {
    std::string key;
    std::uint64_t bytes;
    cl_mem mem;
  };
  std::uint64_t limit_locked() const { return limit_ ? limit_ : 4 * largest_; }
  // Releases the least recently kept entries until at most `bytes` are kept.
  void trim_locked(std::uint64_t bytes);

  mutable std::mutex mutex_;
  std::list<Entry> kept_;  // most recently released first
  std::uint64_t kept_bytes_ = 0;
  std::uint64_t limit_;
  const PoolMode mode_;
  int renders_ = 0;  // running between begin_render and end_render
  std::uint64_t largest_ = 0;
  std::uint64_t system_allocations_ = 0;
};

// acquire() and release() of `pool`, or the plain creation and release without one.
cl_mem acquire_from(MemoryPool* pool, const std::string& key, std::uint64_t bytes,
                    const MemoryPool::Create& create, cl_int& code);
void release_to(MemoryPool* pool, const std::string& key, std::uint64_t bytes, cl_mem mem);

}  // namespace vantrell::opencl
