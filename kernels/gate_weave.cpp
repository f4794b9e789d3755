#include "kernels/gate_weave.h"

#include "gpu/arg_list.h"
#include "gpu/scratch.h"

namespace vantrell {

GateWeaveKernel::Args GateWeaveKernel::args(const State& state) {
  const auto& weave = state.gate_weave;
  return {weave.scale, weave.translate_x, weave.translate_y, weave.angle};
}

GateWeaveKernel::GateWeaveKernel(QueueHandle queue, const State& state, Texture source,
                                 Texture destination, bool wait_completed,
                                 std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state) {}

GateWeaveKernel::~GateWeaveKernel() = default;

void GateWeaveKernel::run(const Texture& target) {
  copy_texture(*this, get_library_path(), get_source(), target);
  Kernel::run(target);
}

void GateWeaveKernel::setup(CommandEncoder& encoder) {
  const Args a = args(state_);
  ArgList(encoder, 2).f32(a.scale).f32(a.translate_x).f32(a.translate_y).f32(a.angle);
}

}  // namespace vantrell
