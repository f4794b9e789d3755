#pragma once

#include <string>

namespace vantrell::opencl {

// The OpenCL C program: every framework/shaders/opencl/*.cl file in file-name order, with
// its shared headers included (docs/opencl-program.md).
const std::string& program_source();
// Every framework/shaders/shared/*.h header, self-contained, for test programs that check
// device records against their host forms.
const std::string& shared_headers_source();

}  // namespace vantrell::opencl
