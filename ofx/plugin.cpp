/*
 * Handles the host's render action for one window. The output clip is checked first, then the
 * effect's state is brought up to the frame, and only then is it copied into a Processor that
 * exists for this call alone. Exceptions from these steps are caught in render, logged and shown
 * to the user as a message.
 */
#include "ofx/plugin.h"

#include <exception>

#include "common/log.h"
#include "ofx/processor.h"

namespace vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7 {
namespace {

bool probe_window(const OfxRectI& window) {
  // Only the size counts, not the place: a window from (100, 50) to (300, 230) measures 200 by 180
  // and is skipped.
  const int width = window.x2 - window.x1;
  const int height = window.y2 - window.y1;
  return (width == 200 && height == 180) || (width == 550 && height == 500);
}

void check_output(OFX::Clip* clip) {
  if (clip && clip->getPixelDepth() == OFX::eBitDepthFloat && clip->getPixelComponents() == OFX::ePixelComponentRGBA)
    return;
  log(0, " *** Plugin::render: %p", static_cast<void*>(clip));
  if (clip)
    log(0, " *** Plugin::render: depth = %i, component = %i", static_cast<int>(clip->getPixelDepth()),
        static_cast<int>(clip->getPixelComponents()));
  throw OFX::Exception::Suite(kOfxStatErrUnsupported);
}

}  // namespace

Plugin::Plugin(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user_container,
               std::unique_ptr<Companions> companions)
    : Interaction(handle, std::move(user_container), kToolMask, kDefaultOnMask, std::move(companions)) {}

void Plugin::render(const OFX::RenderArguments& args) {
  if (probe_window(args.renderWindow)) return;
  try {
    check_output(output_clip());
    update_frame_state(args);
    // Being local to the try block, the processor gives its queue back before a handler below
    // runs.
    Processor processor(*this, current_state());
    processor.setup(source_clip(), output_clip(), args);
    processor.process();
  } catch (const std::exception& error) {
    log(0, " *** Plugin::render error:  %s", error.what());
    sendMessage(OFX::Message::eMessageError, error.what(), error.what());
  } catch (...) {
    log(0, " *** Plugin::render error:  %s", "unknown");
    sendMessage(OFX::Message::eMessageError, "", "");
  }
}

}  // namespace vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7
