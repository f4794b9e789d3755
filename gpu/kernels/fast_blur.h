#pragma once

#include <string>

#include "common/defaults.h"
#include "gpu/kernels/gaussian_table.h"
#include "gpu/kernels/separable_blur.h"
#include "gpu/kernel.h"

namespace vantrell {

// A Gaussian blur of every channel with FastBlur's table (gaussian_table.h: weight mode 0
// sigma = 2r / 3, mode 1 sigma = r, over 4 ceil(r) - 1 taps), through the separable
// blur's row and column passes. Source and destination may be the same texture (it runs in
// place); radius 0 is a copy.
class FastBlur : public Kernel {
 public:
  static constexpr const char* kName = SeparableBlurFunctions::kRows;

  FastBlur(QueueHandle queue, Texture source, Texture destination, float radius, int mode = 0,
           bool wait_completed = kDefaultWaitCompleted,
           std::string library_path = kDefaultLibraryPath);

  bool reads_neighbours() const override { return true; }
  bool reads_inputs_before_writing() const override { return true; }
  bool requires_textures() const override { return true; }

  void set_radius(float radius);
  float get_radius() const { return radius_; }
  int get_mode() const { return mode_; }
  const GaussianTable& get_table() const { return table_; }

 protected:
  void run(const Texture& target) override;

 private:
  float radius_;
  int mode_;
  GaussianTable table_;
};

}  // namespace vantrell
