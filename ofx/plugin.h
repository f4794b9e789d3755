#pragma once

#include <memory>

#include "ofx/interaction.h"

namespace vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7 {

// The effect instance of this build: its tool masks and the render action.
class Plugin : public Interaction {
 public:
  static constexpr std::int32_t kToolMask = 80319;
  static constexpr std::int32_t kDefaultOnMask = 256;

  Plugin(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user_container,
         std::unique_ptr<Companions> companions = nullptr);

  // Skips the two probe window sizes, refuses any output but float RGBA, updates the state
  // for the frame and processes a copy of it into the render window. Every failure becomes an
  // error message. Calls for several windows of one frame may run at once.
  void render(const OFX::RenderArguments& args) override;
};

}  // namespace vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7
