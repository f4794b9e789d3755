#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gpu/texture_holder.h"

namespace vantrell {
namespace impl {

struct OverscanMaskImpl {
  Texture mask;
  std::vector<std::function<void()>> hooks;
};

}  // namespace impl

// Mix-in holding the overscan mask texture and the hooks its owner calls when the mask
// changes hands.
class OverscanMask {
 public:
  OverscanMask() : impl_(std::make_shared<impl::OverscanMaskImpl>()) {}
  virtual void set_mask(Texture mask) { impl_->mask = std::move(mask); }
  virtual Texture& get_mask() { return impl_->mask; }
  virtual void add_mask_hook(const std::function<void()>& hook) { impl_->hooks.push_back(hook); }
  virtual std::vector<std::function<void()>>& get_mask_hooks() { return impl_->hooks; }
  virtual ~OverscanMask() = default;

 private:
  std::shared_ptr<impl::OverscanMaskImpl> impl_;
};

}  // namespace vantrell
