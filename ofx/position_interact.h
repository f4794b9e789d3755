#pragma once

#include <mutex>

#include "ofx/interaction.h"
#include "ofx/support/interact.h"
#include "ofx/support/ofx_support.h"

namespace vantrell::ofx {

// Turns pen drags in the viewer into a 2D position parameter in project-normalised
// coordinates (centre 0, edges -1 and 1), holding a boolean parameter true while a drag
// lasts. Draws nothing. Inert when the effect lacks the position parameter, the host draws
// its own handle, or the project has no size; a hidden or disabled position is ignored.
class PositionInteractCore : public OFX::OverlayInteract {
 public:
  PositionInteractCore(OfxInteractHandle handle, OFX::ImageEffect* effect, const char* position_name,
                       const char* interaction_name);

  bool draw(const OFX::DrawArgs& args) override;
  bool penMotion(const OFX::PenArgs& args) override;
  bool penDown(const OFX::PenArgs& args) override;
  bool penUp(const OFX::PenArgs& args) override;
  void loseFocus(const OFX::FocusArgs& args) override;

 private:
  enum DragState { kIdle = 0, kReleased = 1, kDragging = 2 };

  bool active() const;
  std::unique_lock<std::recursive_mutex> locked() const;
  // Ends a drag: the flag off and the drag's edit block closed.
  void end_drag();

  Interaction* instance_ = nullptr;
  int drag_state_ = kIdle;
  OFX::Double2DParam* position_param_ = nullptr;
  OFX::BooleanParam* interaction_param_ = nullptr;
  OfxPointD last_position_{0.0, 0.0};
  bool host_handle_ = false;
  const char* edit_block_name_;
};

template <class Params>
class PositionInteract : public PositionInteractCore {
 public:
  PositionInteract(OfxInteractHandle handle, OFX::ImageEffect* effect)
      : PositionInteractCore(handle, effect, Params::kPosition, Params::kInteraction) {}
};

template <class Params>
class PositionOverlayDescriptor
    : public OFX::DefaultEffectOverlayDescriptor<PositionOverlayDescriptor<Params>, PositionInteract<Params>> {};

namespace VantrellNimbraOpenCL_x86_64::v7 {
// The vignette tool's centre and its drag flag.
struct VignetteCenterInteractParam {
  static constexpr const char* kPosition = "vignettePosition";
  static constexpr const char* kInteraction = "vignettePositionInteraction";
};
}  // namespace VantrellNimbraOpenCL_x86_64::v7

}  // namespace vantrell::ofx
