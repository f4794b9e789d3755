#pragma once

#include <cstdint>
#include <string>

#include "common/defaults.h"
#include "framework/shaders/shared/gate_weave.h"
#include "gpu/kernel.h"
#include "state/state.h"

namespace vantrell {

// One frame of gate weave: the source zoomed, turned and shifted by the gate weave record's
// per-frame values (framework/shaders/shared/gate_weave.h). Pixels that sample outside the
// picture keep the unshifted source. At the neutral values the step copies its source (and
// does nothing in place).
class GateWeaveKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_gate_weave";

  // Arguments 2 to 7: the frame's map for a picture of the size, as origin x and y, along_x x
  // and y, along_y x and y.
  static VNTR_GateWeaveMap args(const State& state, std::uint64_t width, std::uint64_t height);
  // Whether the record's values leave every pixel where it is.
  static bool neutral(const State& state);

  GateWeaveKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                  bool wait_completed = kDefaultWaitCompleted,
                  std::string library_path = kDefaultLibraryPath);
  ~GateWeaveKernel() override;

  using Kernel::process;
  void process() override;
  void setup(CommandEncoder& encoder) override;
  // Reading neighbours, it never writes its source: in place it writes a scratch texture
  // that is then copied into the destination.
  bool reads_neighbours() const override { return true; }
  bool requires_textures() const override { return true; }

 private:
  State state_;
};

}  // namespace vantrell
