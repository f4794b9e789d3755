#pragma once

#include <cstdint>
#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"

namespace vantrell {

// A local colour average (kName): the mean colour of the
// (2 radius + 1)^2 window, each texel weighted by how neutral it is, repeated
// `iterations` times. Source and destination may be the same texture.
//
// Each repeat is two launches: kRowsName sums the weighted colours along each texel's row
// window into a float texture of its own, then kName sums those down the column window and
// divides (reading the source only at the texel it writes, for alpha).
class SaturationAverage : public Kernel {
 public:
  static constexpr const char* kName = "kernel_saturation_average";
  static constexpr const char* kRowsName = "kernel_saturation_average_rows";

  SaturationAverage(QueueHandle queue, Texture source, Texture destination, std::uint64_t radius,
                    std::uint64_t iterations, bool wait_completed = kDefaultWaitCompleted,
                    std::string library_path = kDefaultLibraryPath);

  bool reads_neighbours() const override { return true; }
  // The neighbours are read by the row pass into its own texture (see the class comment).
  bool reads_inputs_before_writing() const override { return true; }
  bool requires_textures() const override { return true; }

 protected:
  void run(const Texture& target) override;

 private:
  std::uint64_t radius_;
  std::uint64_t iterations_;
};

}  // namespace vantrell
