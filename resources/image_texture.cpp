/*
 * Runs the encoded bytes through a TextureInput bound to the given queue; a load error becomes one
 * log line and an empty texture, and anything thrown passes through.
 */
#include "resources/image_texture.h"

#include "common/log.h"
#include "gpu/texture_input.h"

namespace vantrell::impl {

Texture decode_image_texture(QueueHandle queue, const std::vector<std::uint8_t>& bytes,
                             const char* log_prefix) {
  vantrell::TextureInput input(queue, kPixelFloatFull);
  if (const Error error = input.load(bytes)) {
    log(1, "%s error: image buffer is not VALID. message = %s", log_prefix,
        error.message().c_str());
    return nullptr;
  }
  return input.get_texture();
}

}  // namespace vantrell::impl
