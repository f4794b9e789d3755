#pragma once

#include <array>
#include <string>

#include "common/defaults.h"
#include "gpu/kernels/channel_transform.h"
#include "gpu/kernels/gaussian_table.h"
#include "gpu/kernels/separable_blur.h"

namespace vantrell {

// A separable Gaussian blur with a radius (the deviation, in pixels) per channel,
// the switched-on channels transformed forward before and inversely after the blur
// (channel_transform.h). Tables are cut where the weight falls below `accuracy`
// (gaussian_table.h). Edge mode 0 repeats the edge, 1 reads zero outside the image. A
// channel of radius 0 is copied. Source and destination may be the same texture.
class GaussianBlur : public UnaryKernel {
 public:
  static constexpr const char* kName = SeparableBlurFunctions::kRows;

  GaussianBlur(QueueHandle queue, Texture source, Texture destination,
               const std::array<float, 4>& radius, const ChannelTransform& transform,
               int edge_mode = 0, float accuracy = 1e-3f,
               bool wait_completed = kDefaultWaitCompleted,
               std::string library_path = kDefaultLibraryPath);
  // One radius r for the colour channels: (r, r, r, 0).
  GaussianBlur(QueueHandle queue, Texture source, Texture destination, float radius,
               const ChannelTransform& transform, int edge_mode = 0, float accuracy = 1e-3f,
               bool wait_completed = kDefaultWaitCompleted,
               std::string library_path = kDefaultLibraryPath);

  bool reads_neighbours() const override { return true; }
  bool reads_inputs_before_writing() const override { return true; }
  bool requires_textures() const override { return true; }

  // Replaces the radii and rebuilds the tables.
  void set_radius(const std::array<float, 4>& radius);
  const std::array<float, 4>& get_radius() const { return radius_; }
  const GaussianTable& get_table(int channel) const {
    return tables_[static_cast<std::size_t>(channel)];
  }

 protected:
  void run(const Texture& target) override;

 private:
  std::array<float, 4> radius_;
  int edge_mode_;
  float accuracy_;
  std::array<GaussianTable, 4> tables_;
};

}  // namespace vantrell
