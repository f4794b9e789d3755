/*
 * Keeps one Gaussian table in step with the radius and hands it to the shared separable blur for
 * all four channels, with a default channel transform and edge mode 0.
 */
#include "gpu/kernels/fast_blur.h"

#include "gpu/kernels/separable_blur.h"

namespace vantrell {

FastBlur::FastBlur(QueueHandle queue, Texture source, Texture destination, float radius, int mode,
                   bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination),
             wait_completed, std::move(library_path)),
      radius_(radius),
      mode_(mode),
      table_(fast_blur_table(radius, mode)) {}

// The table is derived from the radius, so both change together; the mode stays as constructed.
void FastBlur::set_radius(float radius) {
  radius_ = radius;
  table_ = fast_blur_table(radius, mode_);
}

void FastBlur::run(const Texture& target) {
  separable_blur(*this, get_library_path(), get_source(), target,
                 {&table_, &table_, &table_, &table_}, ChannelTransform{}, 0);
}

}  // namespace vantrell
