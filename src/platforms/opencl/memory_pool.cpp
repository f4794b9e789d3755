/*
 * Recycles device memory by exact key, so that repeated work with the same sizes avoids new
 * allocations. acquire() takes an object out of the kept list, and release() puts one back at the
 * front after trimming the back to make room. One mutex guards the list, its byte count and the
 * render count; functions ending in _locked expect it to be held already.
 */
#include "src/platforms/opencl/memory_pool.h"

#include <algorithm>
#include <stdexcept>

#include "common/env.h"
#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/cl_error.h"

namespace vantrell::opencl {

PoolMode pool_mode(cl_device_id device) {
  if (const auto value = get_env_nonempty("VANTRELL_OPENCL_POOL")) {
    if (*value == "keep") return PoolMode::kKeep;
    if (*value == "release") return PoolMode::kRelease;
    throw std::runtime_error("VANTRELL_OPENCL_POOL is \"" + *value + "\", not \"keep\" or \"release\"");
  }
  const auto type = device_value<cl_device_type>(device, CL_DEVICE_TYPE);
  return (type & CL_DEVICE_TYPE_CPU) ? PoolMode::kKeep : PoolMode::kRelease;
}

MemoryPool::~MemoryPool() { clear(); }

cl_mem MemoryPool::acquire(const std::string& key, std::uint64_t bytes, const Create& create,
                           cl_int& code) {
  {
    std::lock_guard lock(mutex_);
    // Counted before the lookup, since the default limit is four times this value.
    largest_ = std::max(largest_, bytes);
    const auto found = std::find_if(kept_.begin(), kept_.end(),
                                    [&](const Entry& e) { return e.key == key; });
    if (found != kept_.end()) {
      const cl_mem mem = found->mem;
      kept_bytes_ -= found->bytes;
      kept_.erase(found);
      code = CL_SUCCESS;
      return mem;
    }
  }
  // The mutex is free here: creation can be slow, and clear() below locks it again, which would
  // deadlock if it were held.
  cl_mem mem = create(code);
  if (code != CL_SUCCESS && is_allocation_failure(code)) {
    clear();
    mem = create(code);
  }
  if (code != CL_SUCCESS) return nullptr;
  std::lock_guard lock(mutex_);
  ++system_allocations_;
  return mem;
}

void MemoryPool::release(const std::string& key, std::uint64_t bytes, cl_mem mem) {
  std::lock_guard lock(mutex_);
  const std::uint64_t limit = limit_locked();
  if (bytes > limit || (mode_ == PoolMode::kRelease && renders_ == 0)) {
    clReleaseMemObject(mem);
    return;
  }
  // Trims first so the total ends within the limit: with limit 100, 80 kept and 40 arriving,
  // entries go until at most 60 remain. The test above keeps the subtraction from wrapping.
  trim_locked(limit - bytes);
  kept_.push_front({key, bytes, mem});
  kept_bytes_ += bytes;
}

// kept_bytes_ must equal the sum over the entries, or the loop could reach an empty list.
void MemoryPool::trim_locked(std::uint64_t bytes) {
  while (kept_bytes_ > bytes) {
    clReleaseMemObject(kept_.back().mem);
    kept_bytes_ -= kept_.back().bytes;
    kept_.pop_back();
  }
}

void MemoryPool::clear() {
  std::lock_guard lock(mutex_);
  trim_locked(0);
}

void MemoryPool::begin_render() {
  std::lock_guard lock(mutex_);
  ++renders_;
}

void MemoryPool::end_render() {
  std::lock_guard lock(mutex_);
  // Renders may overlap, so only the last to end frees the memory. Each end needs its begin.
  if (--renders_ == 0 && mode_ == PoolMode::kRelease) trim_locked(0);
}

void MemoryPool::set_limit(std::uint64_t limit) {
  std::lock_guard lock(mutex_);
  limit_ = limit;
  trim_locked(limit_locked());
}

std::uint64_t MemoryPool::system_allocations() const {
  std::lock_guard lock(mutex_);
  return system_allocations_;
}

std::uint64_t MemoryPool::kept_bytes() const {
  std::lock_guard lock(mutex_);
  return kept_bytes_;
}

std::size_t MemoryPool::kept_objects() const {
  std::lock_guard lock(mutex_);
  return kept_.size();
}

cl_mem acquire_from(MemoryPool* pool, const std::string& key, std::uint64_t bytes,
                    const MemoryPool::Create& create, cl_int& code) {
  return pool ? pool->acquire(key, bytes, create, code) : create(code);
}

void release_to(MemoryPool* pool, const std::string& key, std::uint64_t bytes, cl_mem mem) {
  if (pool) {
    pool->release(key, bytes, mem);
  } else {
    clReleaseMemObject(mem);
  }
}

}  // namespace vantrell::opencl
