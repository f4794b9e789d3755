/*
 * Holds what the back ends' textures have in common, and creates textures through the current back
 * end. Make() logs each failure before passing it on, so callers need not log allocation errors
 * themselves.
 */
#include "gpu/texture_holder.h"

#include <stdexcept>

#include "common/log.h"
#include "gpu/backend.h"
#include "gpu/memory_exception.h"

namespace vantrell {

TextureHolder::TextureHolder(QueueHandle queue, TextureDesc desc)
    : queue_(queue), desc_(std::move(desc)) {}

TextureHolder::~TextureHolder() = default;

LaunchSize TextureHolder::size() const {
  return {static_cast<std::size_t>(desc_.width), static_cast<std::size_t>(desc_.height),
          static_cast<std::size_t>(desc_.depth)};
}

std::shared_ptr<TextureHolder> TextureHolder::Make(QueueHandle queue, const TextureDesc& desc,
                                                   const void* initial, bool initial_on_device) {
  try {
    // The back end picks the concrete subclass; callers see only the base.
    return backend().make_texture(queue, desc, initial, initial_on_device);
  } catch (const texture::memory_exception& e) {
    log(1, "TextureHolder::Make: memory error: %s", e.what());
    // A bare throw keeps the original exception and its type.
    throw;
  } catch (const std::exception& e) {
    log(1, "TextureHolder::Make: %s", e.what());
    throw;
  } catch (...) {
    log(1, "TextureHolder::Make: unknown error");
    // Anything that is not a standard exception is turned into a memory_exception, so callers meet
    // a type they can handle.
    throw texture::memory_exception("Texture GPU memory allocation error");
  }
}

}  // namespace vantrell
