/*
 * Tracks a pen drag as a small state machine: a press opens an edit block and raises the flag,
 * moves write the position, and a release or lost focus lowers the flag and closes the block.
 * Parameter writes happen under the effect's instance mutex, which has to be recursive because
 * penDown calls penMotion while holding it.
 */
#include "ofx/position_interact.h"

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

PositionInteractCore::PositionInteractCore(OfxInteractHandle handle, OFX::ImageEffect* effect,
                                           const char* position_name, const char* interaction_name)
    : OFX::OverlayInteract(handle, effect),
      instance_(dynamic_cast<Interaction*>(effect)),
      edit_block_name_(interaction_name) {
  if (!instance_) return;
  const auto lock = locked();
  position_param_ = fetch_param<OFX::Double2DParam>(*instance_, position_name);
  if (position_param_) host_handle_ = position_param_->getHostHasNativeOverlayHandle();
  interaction_param_ = fetch_param<OFX::BooleanParam>(*instance_, interaction_name);
}

// Without an instance the returned lock owns no mutex, so callers can take it unconditionally.
std::unique_lock<std::recursive_mutex> PositionInteractCore::locked() const {
  return instance_ ? std::unique_lock(instance_->instance_mutex()) : std::unique_lock<std::recursive_mutex>();
}

bool PositionInteractCore::active() const {
  if (!position_param_ || host_handle_ || position_param_->getIsSecret() || !position_param_->getIsEnable())
    return false;
  const OfxPointD size = instance_->getProjectSize();
  return size.x > 0.0 && size.y > 0.0;
}

bool PositionInteractCore::draw(const OFX::DrawArgs&) { return false; }

bool PositionInteractCore::penMotion(const OFX::PenArgs& args) {
  if (!active()) return false;
  const auto lock = locked();
  if (drag_state_ != kDragging) return false;
  const OfxPointD size = instance_->getProjectSize();
  // Scales by the project size: x = 480 in a width of 1920 gives 2 * (0.25 - 0.5) = -0.5.
  last_position_ = {2.0 * (args.penPosition.x / size.x - 0.5), 2.0 * (args.penPosition.y / size.y - 0.5)};
  position_param_->setValue(last_position_.x, last_position_.y);
  return true;
}

bool PositionInteractCore::penDown(const OFX::PenArgs& args) {
  if (!active()) return false;
  const auto lock = locked();
  // A second press without a release closes the first edit block, so begin and end stay paired.
  if (drag_state_ == kDragging) end_drag();
  drag_state_ = kDragging;
  instance_->beginEditBlock(edit_block_name_);
  if (interaction_param_) interaction_param_->setValue(true);
  // Writes the press position at once, so last_position_ is current even if no move follows.
  return penMotion(args);
}

bool PositionInteractCore::penUp(const OFX::PenArgs&) {
  const bool dragging = drag_state_ == kDragging;
  drag_state_ = kReleased;
  if (!dragging) return false;
  const auto lock = locked();
  const bool was_active = active();
  if (was_active) position_param_->setValue(last_position_.x, last_position_.y);
  // The block is closed even when the position became hidden or disabled during the drag; only the
  // final write is skipped then.
  end_drag();
  return was_active;
}

void PositionInteractCore::end_drag() {
  if (interaction_param_) interaction_param_->setValue(false);
  instance_->endEditBlock();
}

void PositionInteractCore::loseFocus(const OFX::FocusArgs&) {
  const auto lock = locked();
  if (drag_state_ == kIdle) return;
  const bool dragging = drag_state_ == kDragging;
  drag_state_ = kIdle;
  if (dragging) {
    end_drag();
  } else if (interaction_param_) {
    interaction_param_->setValue(false);
  }
  requestRedraw();
}

}  // namespace vantrell::ofx
