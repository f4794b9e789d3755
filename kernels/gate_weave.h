#pragma once

#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"
#include "state/state.h"

namespace vantrell {

// One frame of gate weave: the source zoomed, turned and shifted by the gate weave record's
// per-frame values (framework/shaders/shared/gate_weave.h). Pixels that sample outside the
// picture keep the unshifted source.
class GateWeaveKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_gate_weave";

  // Arguments 2 to 5.
  struct Args {
    float scale;
    float translate_x;
    float translate_y;
    float angle;
  };
  static Args args(const State& state);

  GateWeaveKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                  bool wait_completed = kDefaultWaitCompleted,
                  std::string library_path = kDefaultLibraryPath);
  ~GateWeaveKernel() override;

  using Kernel::process;
  // The target (the destination, or a scratch texture when it is the source) starts as a
  // copy of the source; the weave then writes every pixel that samples inside the picture.
  void process() override;
  void setup(CommandEncoder& encoder) override;
  bool reads_neighbours() const override { return true; }

 private:
  State state_;
};

}  // namespace vantrell
