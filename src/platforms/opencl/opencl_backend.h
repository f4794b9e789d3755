#pragma once

#include <CL/cl.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "gpu/backend.h"
#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/memory_pool.h"
#include "src/platforms/opencl/program_builder.h"

namespace vantrell::opencl {

// The OpenCL back end. A queue handle is a cl_command_queue, from the device registry or
// from the host; its context and device are asked of the queue. Kernels come from the
// embedded program (framework/shaders), built once per context through the program cache
// and looked up by name; each launch makes its own cl_kernel.
class OpenCLBackend final : public Backend {
 public:
  // Argument checks are on when VANTRELL_OPENCL_CHECK_ARGS is set to anything but "0".
  OpenCLBackend();
  ~OpenCLBackend() override;

  // Argument checks (ClEncoder): programs built afterwards carry the argument information
  // and every launch compares its arguments with the kernel's parameters. Set it before the
  // first launch on a context.
  void set_argument_checks(bool on) { argument_checks_ = on; }
  bool argument_checks() const { return argument_checks_; }
  // The options programs for the queue's device are built with (its texture storage's
  // included).
  std::string build_options(QueueHandle queue) const;

  // `initial` on the device is a cl_mem buffer.
  std::shared_ptr<TextureHolder> make_texture(QueueHandle queue, const TextureDesc& desc,
                                              const void* initial, bool initial_on_device) override;
  std::shared_ptr<MemoryHolder> make_buffer(QueueHandle queue, const void* bytes,
                                            std::size_t length, std::uint32_t flags) override;
  // `device` is a cl_mem buffer.
  std::shared_ptr<MemoryHolder> wrap_buffer(QueueHandle queue, void* device,
                                            std::size_t length) override;
  // Whether the device's own CL_DEVICE_TYPE is CPU.
  bool cpu_device(QueueHandle queue) override;
  // On a CPU device, a CL_MEM_USE_HOST_PTR buffer; null elsewhere.
  std::shared_ptr<MemoryHolder> wrap_host(QueueHandle queue, void* host,
                                          std::size_t length) override;
  // The library path must be empty: every kernel is in the embedded program.
  void launch(QueueHandle queue, const std::string& kernel_name, const std::string& library_path,
              bool wait, const EncoderCallback& encode) override;
  // Runs a kernel of `program` (built for the queue's context with build_options(queue)) as
  // launch() runs the embedded program's, checks included.
  void launch_from(cl_program program, QueueHandle queue, const std::string& kernel_name,
                   bool wait, const EncoderCallback& encode);
  LaunchSize max_texture_size(QueueHandle queue, int type) override;
  void finish(QueueHandle queue) override;
  // The queue's cl_context (an image retains its context).
  ContextHandle context_of(QueueHandle queue) override;
  DeviceProvider& device_provider() override { return devices_; }

  // The pool of the queue: on devices whose pool releases (pool_mode), what a render kept
  // goes back when the last render on the queue ends.
  void begin_render(QueueHandle queue) override;
  void end_render(QueueHandle queue) override;

  // The memory pool of a queue (made on first use in the device's pool_mode; the queue is
  // retained while the back end lives). Textures and buffers made through the back end take
  // their memory from it.
  std::shared_ptr<MemoryPool> pool(QueueHandle queue);
  // The byte limit of every pool, present and future (0: the pool's default).
  void set_pool_limit(std::uint64_t bytes);

  // The program of the queue's context, built on first use.
  const BuiltProgram& program(QueueHandle queue);

 private:
  struct ContextProgram {
    std::mutex mutex;
    cl_context context = nullptr;  // retained while the entry lives
    std::unique_ptr<BuiltProgram> built;
    std::mutex sizes_mutex;
    std::map<std::string, std::uint64_t> type_sizes;  // device sizeof by type name
  };

  std::shared_ptr<ContextProgram> entry(QueueHandle queue);
  // The device sizeof of a type of the shared headers, evaluated once per context.
  std::uint64_t type_size(QueueHandle queue, const std::string& type_name);

  std::atomic<bool> argument_checks_;
  DeviceProvider devices_;
  std::mutex mutex_;
  std::map<cl_context, std::shared_ptr<ContextProgram>> programs_;
  std::mutex pools_mutex_;
  std::uint64_t pool_limit_ = 0;
  std::map<cl_command_queue, std::shared_ptr<MemoryPool>> pools_;
};

// Makes an OpenCL back end and installs it as the process's back end.
std::shared_ptr<OpenCLBackend> install_backend();

}  // namespace vantrell::opencl
