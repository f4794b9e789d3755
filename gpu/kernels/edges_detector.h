#pragma once

#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"

namespace vantrell {

// An edge image of the source: the source softened by a FastBlur of radius
// (1 - details) x 15 + 1, the edge magnitude of that (kName with the
// edge width and strength), blurred by a FastBlur of the edge radius and resampled
// bilinearly into the destination (blurred straight into a destination of the source's size).
// Source and destination may be the same texture.
class EdgesDetector : public Kernel {
 public:
  static constexpr const char* kName = "kernel_derivative_edges";

  struct Options {
    float details = 0.0f;
    float edge_radius = 0.0f;
    float edge_width = 1.0f;
    float edge_strength = 1.0f;
  };

  EdgesDetector(QueueHandle queue, const Options& options, Texture source = {},
                Texture destination = {}, bool wait_completed = kDefaultWaitCompleted,
                std::string library_path = kDefaultLibraryPath);

  bool reads_neighbours() const override { return true; }
  bool requires_textures() const override { return true; }

  const Options& get_options() const { return options_; }
  // The radius of the softening blur.
  float softening_radius() const { return (1.0f - options_.details) * 15.0f + 1.0f; }

 protected:
  void run(const Texture& target) override;

 private:
  Options options_;
};

}  // namespace vantrell
