#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "gpu/kernel.h"
#include "gpu/memory_holder.h"
#include "resources/color_charts.h"

namespace vantrell {

// Draws a colour chart over the whole destination (framework/shaders/shared/color_checker.h).
// No step of the chain runs it.
class ColorCheckerKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_color_checker";

  // Arguments 3 and 4 (argument 2 is the colour map).
  struct Args {
    std::int32_t rows;
    std::int32_t columns;
  };
  static Args args(const Chart& chart);
  // The chart's L*a*b* triples in row-major order.
  static std::vector<float> color_map(const Chart& chart);

  ColorCheckerKernel(QueueHandle queue, const Chart& chart, Texture source, Texture destination,
                     bool wait_completed = kDefaultWaitCompleted,
                     std::string library_path = kDefaultLibraryPath);

  void setup(CommandEncoder& encoder) override;

 private:
  Args args_;
  Buffer color_map_;
};

}  // namespace vantrell
