/*
 * Draws the source into the destination through a per-frame map, or copies it unchanged when the
 * record's values are neutral. process() picks the path from the stored state, and setup() turns
 * that same state into launch arguments, sized by the destination.
 */
#include "kernels/gate_weave.h"

#include "gpu/arg_list.h"
#include "gpu/scratch.h"

namespace vantrell {

VNTR_GateWeaveMap GateWeaveKernel::args(const State& state, std::uint64_t width, std::uint64_t height) {
  const auto& weave = state.gate_weave;
  return vntr_gate_weave_map(static_cast<float>(width), static_cast<float>(height), weave.scale,
                             weave.translate_x, weave.translate_y, weave.angle);
}

bool GateWeaveKernel::neutral(const State& state) {
  const auto& weave = state.gate_weave;
  // The comparisons are exact, so a scale of 1.0001 already takes the resampling path.
  return weave.scale == 1.0f && weave.translate_x == 0.0f && weave.translate_y == 0.0f && weave.angle == 0.0f;
}

GateWeaveKernel::GateWeaveKernel(QueueHandle queue, const State& state, Texture source,
                                 Texture destination, bool wait_completed,
                                 std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state) {}

GateWeaveKernel::~GateWeaveKernel() = default;

void GateWeaveKernel::process() {
  // A missing texture also goes to the base class, so the copy below can rely on both being set.
  if (!neutral(state_) || !get_source() || !get_destination()) {
    Kernel::process();
    return;
  }
  if (get_source() != get_destination()) {
    copy_texture(*this, get_library_path(), get_source(), get_destination());
  }
}

void GateWeaveKernel::setup(CommandEncoder& encoder) {
  const TextureHolder& destination = *get_destination();
  const VNTR_GateWeaveMap m = args(state_, destination.get_width(), destination.get_height());
  ArgList(encoder, 2)
      .f32(m.origin.x)
      .f32(m.origin.y)
      .f32(m.along_x.x)
      .f32(m.along_x.y)
      .f32(m.along_y.x)
      .f32(m.along_y.y);
}

}  // namespace vantrell
