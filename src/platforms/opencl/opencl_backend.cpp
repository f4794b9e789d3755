/*
 * Runs kernels on OpenCL queues and owns what they share: one memory pool per queue and one built
 * program per context, both made on first use. A launch gets the context's program, creates the
 * kernel, lets the caller's callback bind arguments and return the global size, then enqueues it.
 * Textures and buffers made here draw on the pool of their queue. Separate mutexes guard the
 * pools, the program map, each build and each table of type sizes, so a slow build in one context
 * does not hold up another.
 */
#include "src/platforms/opencl/opencl_backend.h"

#include <optional>
#include <source_location>
#include <stdexcept>

#include "common/env.h"
#include "framework/shaders/program_text.h"
#include "src/platforms/opencl/cl_buffer.h"
#include "src/platforms/opencl/cl_encoder.h"
#include "src/platforms/opencl/cl_error.h"
#include "src/platforms/opencl/cl_texture.h"
#include "src/platforms/opencl/program_cache.h"
#include "src/platforms/opencl/record_layout.h"
#include "src/platforms/opencl/texture_storage.h"
#include "src/platforms/opencl/work_group.h"

namespace vantrell::opencl {
namespace {

// The entry points below call this even where they drop the result, so that a null queue fails
// with a clear message before any OpenCL call.
cl_command_queue cl_queue(QueueHandle queue) {
  if (!queue) throw std::runtime_error("No OpenCL command queue");
  return static_cast<cl_command_queue>(queue);
}

}  // namespace

OpenCLBackend::OpenCLBackend() {
  const auto checks = get_env_nonempty("VANTRELL_OPENCL_CHECK_ARGS");
  // Read once per backend: unset or "0" turns checking off, any other value turns it on, even
  // "false".
  argument_checks_ = checks && *checks != "0";
}

std::string OpenCLBackend::build_options(QueueHandle queue) const {
  // Without this option a kernel's parameter type names cannot be queried, and the encoder's
  // checks depend on them.
  return std::string(kBuildOptions) + (argument_checks_ ? " -cl-kernel-arg-info" : "") +
         storage_build_option(texture_storage(device_of(cl_queue(queue))));
}

// Gives back the references taken in pool() and entry(). Pools are emptied before their queue
// goes, and programs are dropped before their context. Holders that outlive the backend still
// share their pool.
OpenCLBackend::~OpenCLBackend() {
  for (auto& [queue, pool] : pools_) {
    pool->clear();
    clReleaseCommandQueue(queue);
  }
  for (auto& [context, entry] : programs_) {
    entry->built.reset();
    clReleaseContext(entry->context);
  }
}

std::shared_ptr<TextureHolder> OpenCLBackend::make_texture(QueueHandle queue,
                                                           const TextureDesc& desc,
                                                           const void* initial,
                                                           bool initial_on_device) {
  cl_queue(queue);
  return std::make_shared<ClTexture>(queue, desc, initial, initial_on_device, pool(queue));
}

std::shared_ptr<MemoryHolder> OpenCLBackend::make_buffer(QueueHandle queue, const void* bytes,
                                                         std::size_t length, std::uint32_t flags) {
  cl_queue(queue);
  return std::make_shared<ClBuffer>(queue, bytes, length, flags, pool(queue));
}

std::shared_ptr<MemoryHolder> OpenCLBackend::wrap_buffer(QueueHandle queue, void* device,
                                                         std::size_t length) {
  cl_queue(queue);
  return std::make_shared<ClBuffer>(queue, static_cast<cl_mem>(device), length);
}

bool OpenCLBackend::cpu_device(QueueHandle queue) {
  return device_value<cl_device_type>(device_of(cl_queue(queue)), CL_DEVICE_TYPE) & CL_DEVICE_TYPE_CPU;
}

// Returns null on a device that is not a CPU, so the caller must be ready to copy instead. The
// host memory is used in place and must outlive the buffer.
std::shared_ptr<MemoryHolder> OpenCLBackend::wrap_host(QueueHandle queue, void* host,
                                                        std::size_t length) {
  if (!cpu_device(queue)) return nullptr;
  const cl_command_queue q = cl_queue(queue);
  cl_int code = CL_SUCCESS;
  const cl_mem mem =
      clCreateBuffer(opencl::context_of(q), CL_MEM_READ_WRITE | CL_MEM_USE_HOST_PTR, length, host, &code);
  if (code != CL_SUCCESS) {
    throw_allocation_error(code, "clCreateBuffer", device_of(q), std::source_location::current());
  }
  const auto buffer = std::make_shared<ClBuffer>(queue, mem, length);
  // Drops the reference from clCreateBuffer; the returned holder has to have its own for the
  // memory to stay valid.
  clReleaseMemObject(mem);
  return buffer;
}

// The lock covers lookup and insertion, so two threads cannot make two pools for one queue. It
// also covers pool_limit_, so a new pool cannot miss a limit set at the same time.
std::shared_ptr<MemoryPool> OpenCLBackend::pool(QueueHandle queue) {
  const cl_command_queue q = cl_queue(queue);
  std::lock_guard lock(pools_mutex_);
  if (const auto found = pools_.find(q); found != pools_.end()) return found->second;
  auto made = std::make_shared<MemoryPool>(pool_limit_, pool_mode(device_of(q)));
  // Holding the queue keeps its handle from being reused for a new queue, which would then find
  // the old pool. Retaining before the insertion means a failure leaves no entry behind.
  check(clRetainCommandQueue(q), "clRetainCommandQueue");
  pools_.emplace(q, made);
  return made;
}

void OpenCLBackend::begin_render(QueueHandle queue) { pool(queue)->begin_render(); }

void OpenCLBackend::end_render(QueueHandle queue) { pool(queue)->end_render(); }

void OpenCLBackend::set_pool_limit(std::uint64_t bytes) {
  std::lock_guard lock(pools_mutex_);
  pool_limit_ = bytes;
  for (auto& [queue, pool] : pools_) pool->set_limit(bytes);
}

// mutex_ is held for the map lookup only. The returned slot has its own locks for the slow work.
std::shared_ptr<OpenCLBackend::ContextProgram> OpenCLBackend::entry(QueueHandle queue) {
  const cl_context context = opencl::context_of(cl_queue(queue));
  std::lock_guard lock(mutex_);
  auto& slot = programs_[context];
  if (!slot) {
    slot = std::make_shared<ContextProgram>();
    check(clRetainContext(context), "clRetainContext");
    slot->context = context;
  }
  return slot;
}

const BuiltProgram& OpenCLBackend::program(QueueHandle queue) {
  const std::shared_ptr<ContextProgram> slot = entry(queue);
  // Each context builds once; other contexts do not wait for it.
  std::lock_guard lock(slot->mutex);
  if (!slot->built) {
    // If the build throws, `built` stays null and the next call tries again. Once set it is kept
    // until the backend is destroyed, so the returned reference outlives the lock.
    slot->built = std::make_unique<BuiltProgram>(build_program(
        slot->context, device_of(cl_queue(queue)), program_source(), build_options(queue),
        opencl_cache()));
  }
  return *slot->built;
}

// Asks the device, since its sizes can differ from the host's, and remembers the answer per
// context. "float4" is evaluated as "sizeof(float4)" and gives 16; later calls find it in the
// table.
std::uint64_t OpenCLBackend::type_size(QueueHandle queue, const std::string& type_name) {
  const std::shared_ptr<ContextProgram> slot = entry(queue);
  std::lock_guard lock(slot->sizes_mutex);
  const auto found = slot->type_sizes.find(type_name);
  if (found != slot->type_sizes.end()) return found->second;
  const std::uint64_t size = device_values(queue, {"sizeof(" + type_name + ")"}).front();
  slot->type_sizes.emplace(type_name, size);
  return size;
}

void OpenCLBackend::launch(QueueHandle queue, const std::string& kernel_name,
                           const std::string& library_path, bool wait,
                           const EncoderCallback& encode) {
  if (!library_path.empty()) {
    throw std::runtime_error("The OpenCL back end has no device library \"" + library_path +
                             "\" for " + kernel_name);
  }
  launch_from(program(queue).program.get(), queue, kernel_name, wait, encode);
}

void OpenCLBackend::launch_from(cl_program program, QueueHandle queue,
                                const std::string& kernel_name, bool wait,
                                const EncoderCallback& encode) {
  const cl_command_queue q = cl_queue(queue);
  const KernelPtr kernel = make_kernel(program, kernel_name);
  DeviceSizeOf size_of;
  if (argument_checks_) {
    // Captures by reference, which holds because the encoder using it does not outlive this
    // function.
    size_of = [&](const std::string& type_name) { return type_size(queue, type_name); };
  }
  ClEncoder encoder(kernel.get(), kernel_name, size_of);
  // The callback must run first: it binds the arguments that check_complete() then looks for, and
  // its result is the global size.
  const LaunchSize size = encode(encoder);
  encoder.check_complete();
  const WorkSize global{size.width, size.height, size.depth};
  // Depth is tested first because a middle dimension cannot be skipped: 64x1x4 runs in 3
  // dimensions, 64x64x1 in 2 and 256x1x1 in 1.
  const cl_uint dimensions = size.depth > 1 ? 3 : (size.height > 1 ? 2 : 1);
  const std::optional<WorkSize> group =
      launch_group(kernel.get(), device_of(q), dimensions, global);
  // Without a group size the null pointer leaves the choice to the OpenCL implementation.
  check(clEnqueueNDRangeKernel(q, kernel.get(), dimensions, nullptr, global.data(),
                               group ? group->data() : nullptr, 0, nullptr, nullptr),
        "clEnqueueNDRangeKernel(" + kernel_name + ")");
  // Waits for everything on the queue, not just this kernel.
  if (wait) finish(queue);
}

LaunchSize OpenCLBackend::max_texture_size(QueueHandle queue, int type) {
  return max_image_size(device_of(cl_queue(queue)), static_cast<std::uint32_t>(type));
}

void OpenCLBackend::finish(QueueHandle queue) { check(clFinish(cl_queue(queue)), "clFinish"); }

ContextHandle OpenCLBackend::context_of(QueueHandle queue) {
  return opencl::context_of(cl_queue(queue));
}

// The caller shares ownership with the registered backend. Each call makes a new one with empty
// pools and no built programs.
std::shared_ptr<OpenCLBackend> install_backend() {
  auto backend = std::make_shared<OpenCLBackend>();
  set_backend(backend);
  return backend;
}

}  // namespace vantrell::opencl
