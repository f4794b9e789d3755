/*
 * Finds out how the device's compiler sees the shared types by generating a small kernel that
 * stores one value per expression, running it once and reading the values back. It goes through
 * build_program and the same cache folder as other programs, so asking again for the same
 * expressions can reuse a stored binary.
 */
#include "src/platforms/opencl/record_layout.h"

#include "framework/shaders/program_text.h"
#include "gpu/arg_list.h"
#include "src/platforms/opencl/cl_buffer.h"
#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/cl_encoder.h"
#include "src/platforms/opencl/cl_error.h"
#include "src/platforms/opencl/program_builder.h"
#include "src/platforms/opencl/program_cache.h"

namespace vantrell::opencl {
namespace {

// The one kernel of the generated program.
const std::string kDeviceValuesKernel = "vntr_device_values";

}  // namespace

std::vector<std::uint64_t> device_values(QueueHandle queue,
                                         const std::vector<std::string>& expressions,
                                         const std::string& extra_source) {
  // Nothing to evaluate, and going on would ask for a buffer of zero bytes.
  if (expressions.empty()) return {};
  std::string source = shared_headers_source() + extra_source +
                       "\n__kernel void " + kDeviceValuesKernel + "(__global ulong* out) {\n";
  for (std::size_t i = 0; i < expressions.size(); ++i) {
    // The expression "sizeof(VNTR_Record)" at index 0 becomes "out[0] =
    // (ulong)(sizeof(VNTR_Record));". An expression that does not compile makes build_program
    // throw with the build log.
    source += "  out[" + std::to_string(i) + "] = (ulong)(" + expressions[i] + ");\n";
  }
  source += "}\n";
  const auto q = static_cast<cl_command_queue>(queue);
  const BuiltProgram built =
      build_program(context_of(q), device_of(q), source, kBuildOptions, opencl_cache());
  const std::string& name = kDeviceValuesKernel;
  const KernelPtr kernel = make_kernel(built.program.get(), name);
  std::vector<std::uint64_t> values(expressions.size());
  ClBuffer out(queue, nullptr, values.size() * sizeof(std::uint64_t), 0);
  ClEncoder encoder(kernel.get(), name);
  // The output buffer has to be bound as argument 0 before the enqueue. A single work item is
  // enough, as it writes all the values itself.
  ArgList(encoder, 0).buffer(out);
  const std::size_t one = 1;
  check(clEnqueueNDRangeKernel(q, kernel.get(), 1, nullptr, &one, nullptr, 0, nullptr, nullptr),
        "clEnqueueNDRangeKernel(" + name + ")");
  out.read(values.data(), values.size() * sizeof(std::uint64_t), 0);
  return values;
}

}  // namespace vantrell::opencl
