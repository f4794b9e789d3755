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

  void setup(CommandEncoder& encoder) override;
  // Reading neighbours, it never writes its source: in place it writes a scratch texture
  // that is then copied into the destination.
  bool reads_neighbours() const override { return true; }
  bool requires_textures() const override { return true; }

 protected:
  // The target (the destination, or the scratch texture) starts as a copy of the source;
  // the weave then writes every pixel that samples inside the picture.
  void run(const Texture& target) override;

 private:
  State state_;
};

}  // namespace vantrell
