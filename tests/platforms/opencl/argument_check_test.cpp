// The argument checks of the OpenCL encoder, shown with a kernel of a test-only program: a
// setup that binds a float where the device takes an int, skips an index, or passes a
// record or texture of the wrong kind fails naming the kernel and the index.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/shaders/program_text.h"
#include "framework/shaders/shared/stream_transform.h"
#include "gpu/arg_list.h"
#include "gpu/kernel.h"
#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/program_builder.h"
#include "src/platforms/opencl/program_cache.h"
#include "src/platforms/opencl/texture_storage.h"
#include "tests/support/device_fixture.h"

namespace vantrell::opencl {
namespace {

// The order of these parameters is what the expected messages count: the textures are arguments 0
// and 1, mode is 2, amount is 3 and gamma is 4. The text is no program by itself. It is appended
// to program_source(), which has to come first because the VNTR names are used here without being
// declared.
const std::string kProbe = R"(
__kernel void kernel_probe_args(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, int mode,
                                float amount, VNTR_GammaParameters gamma) {
  const int2 p = (int2)(get_global_id(0), get_global_id(1));
  vntr_tex_write(destination, p, vntr_tex_read(source, p) * amount + (float)mode + gamma.base);
}
)";

// A kernel of the probe program whose setup is the test's.
class ProbeKernel : public Kernel {
 public:
  // Must equal the kernel's name in kProbe: run() looks the kernel up by it, and each expected
  // message starts with it.
  static constexpr const char* kName = "kernel_probe_args";

  ProbeKernel(QueueHandle queue, Texture source, Texture destination,
              std::function<void(ArgList&)> bind)
      : Kernel(queue, kName, std::move(source), std::move(destination)),
        bind_(std::move(bind)) {}
  void setup(CommandEncoder& encoder) override {
    // Starts at index 2 because run() has bound the two textures at 0 and 1. A bind of i32, f32
    // and record therefore lands on 2, 3 and 4, the places of mode, amount and gamma.
    ArgList args(encoder, 2);
    bind_(args);
  }

 private:
  std::function<void(ArgList&)> bind_;
};

class ArgumentCheckDeviceTest : public testing::DeviceTest {
 protected:
  // Runs the kernel from the probe program the way Kernel::process binds it.
  void run(ProbeKernel& kernel) {
    // A static local, so the program is built on the first call alone and reused by later cases
    // and tests. The queue of that first call decides the context and device it is built for.
    static const BuiltProgram built = [&] {
      const auto q = static_cast<cl_command_queue>(queue());
      return build_program(context_of(q), device_of(q), program_source() + kProbe,
                           testing::backend().build_options(queue()), opencl_cache());
    }();
    testing::backend().launch_from(
        built.program.get(), queue(), kernel.get_kernel_name(), true,
        [&](CommandEncoder& encoder) {
          // Textures go first, as setup() counts on indexes 0 and 1 being taken. The lambda then
          // returns the destination's size as the size of the launch.
          ArgList(encoder, 0).texture(kernel.get_source()).texture(kernel.get_destination());
          kernel.setup(encoder);
          return kernel.get_destination()->size();
        });
  }
};

TEST_F(ArgumentCheckDeviceTest, BindingsThatDoNotMatchTheSignatureFailNamingKernelAndIndex) {
  // The messages below come from the checks, so with the checks off the cases would prove nothing
  // and the test stops here.
  ASSERT_TRUE(testing::backend().argument_checks());
  const VNTR_GammaParameters gamma{};
  // Two floats make the 8 bytes that the message for the wrong record quotes. The real record is
  // larger.
  const float wrong_record[2] = {};
  // Each bind departs from the signature in one way. For the skipped index, i32(1) fills argument
  // 2 and leaves both 3 and 4 open, and the error names the lower one.
  struct Case {
    const char* name;
    std::function<void(ArgList&)> bind;
    std::string error;  // empty: runs
  } cases[] = {
      {"matching", [&](ArgList& a) { a.i32(1).f32(0.5f).record(gamma); }, ""},
      {"float for int", [&](ArgList& a) { a.f32(1.0f).f32(0.5f).record(gamma); },
       "kernel_probe_args: argument 2 is int on the device, bound as float"},
      {"skipped index", [&](ArgList& a) { a.i32(1); },
       "kernel_probe_args: argument 3 is not bound"},
      {"record of another size", [&](ArgList& a) { a.i32(1).f32(0.5f).record(wrong_record); },
       "kernel_probe_args: argument 4 is VNTR_GammaParameters on the device, bound as 8 bytes"},
      {"truth value for int", [&](ArgList& a) { a.flag(true).f32(0.5f).record(gamma); },
       "kernel_probe_args: argument 2 is int on the device, bound as uint"},
      {"argument past the end", [&](ArgList& a) { a.i32(1).f32(0.5f).record(gamma).i32(0); },
       "kernel_probe_args: argument 5 is past the 5 parameters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Kernel and textures are made anew for each case, so no binding or result of a failed case
    // reaches the next.
    ProbeKernel kernel(queue(), texture(kW, kH, ramp(kW, kH)), blank(kW, kH), c.bind);
    if (c.error.empty()) {
      // The matching case shows that the probe itself builds and runs, so the other failures come
      // from their bindings.
      EXPECT_NO_THROW(run(kernel));
      continue;
    }
    try {
      run(kernel);
      // Records the failure without leaving the test, as FAIL() would, so the remaining cases
      // still run.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

TEST_F(ArgumentCheckDeviceTest, ATextureOfAnotherDimensionFails) {
  // Begins as a 2D description and is turned into a 4 x 4 x 4 volume by setting the depth and the
  // type.
  TextureDesc desc = make_texture_desc_2d(4, 4, kPixelFloatFull);
  desc.depth = 4;
  desc.type = kTexture3D;
  const Texture cube = TextureHolder::Make(queue(), desc);
  const VNTR_GammaParameters gamma{};
  // The destination and arguments 2 to 4 match the signature, which leaves the source at index 0
  // as the sole mismatch.
  ProbeKernel kernel(queue(), cube, blank(kW, kH),
                     [&](ArgList& a) { a.i32(1).f32(0.5f).record(gamma); });
  try {
    run(kernel);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The type names in the message depend on how the device stores textures: as pointers to the
    // program's own structs with buffer storage, otherwise as OpenCL image types.
    const bool buffers = texture_storage(device_of(static_cast<cl_command_queue>(queue()))) ==
                         TextureStorage::kBuffer;
    EXPECT_STREQ(e.what(), buffers ? "kernel_probe_args: argument 0 is vntr_tex2d* on the device, "
                                     "bound as vntr_tex3d*"
                                   : "kernel_probe_args: argument 0 is image2d_t on the device, "
                                     "bound as image3d_t");
  }
}

}  // namespace
}  // namespace vantrell::opencl
