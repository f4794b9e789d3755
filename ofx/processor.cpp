/*
 * Carries one frame through the GPU: setup fetches the images and obtains a queue, then process
 * uploads the source, runs the filter chain and downloads the render window. A null command_queue_
 * is the sign that setup failed, and processed_ decides whether the result or the untouched source
 * is written. Frames share one lazily made device cache, a rotating device counter and the time of
 * the last memory warning. A pooled queue is returned to the cache by release_queue, which the end
 * of process, a failed setup and the destructor all reach.
 */
#include "ofx/processor.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/log.h"
#include "gpu/backend.h"
#include "gpu/memory_exception.h"
#include "processor/film.h"
#include "src/platforms/opencl/opencl_backend.h"

namespace vantrell::ofx {
namespace {

constexpr std::int64_t kWarningInterval = 6;
// Four float channels, so 16 bytes per pixel.
constexpr std::ptrdiff_t kPixelBytes = 4 * sizeof(float);

// The device cache and the device list it gives, made together on first use.
struct DeviceCache {
  explicit DeviceCache(DeviceProvider& provider)
      : cache(provider), devices(cache.get_device_list(kDeviceGPU)) {}
  // Must stay declared before devices: members are initialised in declaration order, and the list
  // is read from the cache.
  gpu_device_cache cache;
  std::vector<DeviceHandle> devices;
};

struct Shared {
  // Guards the making and dropping of the cache and the replacement of the seams. The two atomics
  // below are used without it.
  std::mutex mutex;
  ProcessorSeams seams = default_processor_seams();
  std::unique_ptr<DeviceCache> cache;
  std::atomic<std::uint32_t> next_device{0};
  std::atomic<std::int64_t> last_memory_warning{0};
};

Shared& shared() {
  static Shared data;
  return data;
}

}  // namespace

ProcessorSeams default_processor_seams() {
  return {
      .run_chain =
          [](QueueHandle queue, const State& state, const Texture& source, const Texture& destination) {
            processor::Film film(queue, state, nullptr, nullptr, nullptr, kDefaultWaitCompleted, kDefaultLibraryPath);
            film.set_source(source);
            film.set_destination(destination);
            film.process();
          },
      .upload = [](QueueHandle queue, const image_rect& image, bool on_device, bool half) -> Texture {
        return Image2Texture(queue, image, on_device, half).get_texture();
      },
      .download =
          [](QueueHandle queue, const image_rect& image, const Texture& texture, const PixelWindow& window,
             bool on_device, bool half) {
            // The window is in image pixels, so a full one starts at 0, 0 and has the image's own
            // width and height. Anything smaller takes the window transfer, which leaves the other
            // pixels alone.
            const bool whole = window.x1 == 0 && window.y1 == 0 && window.width() == std::size_t(image.width) &&
                               window.height() == std::size_t(image.height);
            if (whole) {
              ImageFromTexture(queue, image, texture, on_device, half, kTextureToBufferKernel, false);
            } else {
              RgbaWindowFromTexture(queue, image.pixels, image.row_bytes, texture, window, on_device);
            }
          },
      .clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); },
  };
}

namespace {

// Read without the mutex, which holds only because seams are not replaced while a frame runs.
const ProcessorSeams& seams() { return shared().seams; }

// The mutex covers the creation, so threads starting together get the same cache. The reference is
// used after the lock is gone and stays valid until set_processor_seams drops the cache.
DeviceCache& device_cache() {
  Shared& data = shared();
  std::lock_guard lock(data.mutex);
  if (!data.cache) {
    DeviceProvider& provider = data.seams.devices ? *data.seams.devices : backend().device_provider();
    data.cache = std::make_unique<DeviceCache>(provider);
  }
  return *data.cache;
}

image_rect rect_of(std::unique_ptr<OFX::Image> image) {
  if (!image) return {};
  // Everything is read before the image is moved into the shared pointer: argument evaluation has
  // no fixed order, so a read beside the move could meet an empty pointer.
  const OfxRectI bounds = image->getBounds();
  void* pixels = image->getPixelData();
  const int row_bytes = image->getRowBytes();
  return image_rect(std::shared_ptr<OFX::Image>(std::move(image)), bounds.x1, bounds.y1, bounds.x2, bounds.y2,
                    pixels, row_bytes);
}

bool same_bounds(const image_rect& a, const image_rect& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The part of the render window inside the image, in the image's own pixels.
PixelWindow window_in(const image_rect& image, const OfxRectI& window) {
  // Clamps first, then shifts to the image's origin: for an image from x 100 to 500, a window from
  // 50 to 300 becomes columns 0 to 200. A window wholly outside collapses to zero width or height.
  const auto column = [&](int x) { return static_cast<std::size_t>(std::clamp(x, image.x1, image.x2) - image.x1); };
  const auto row = [&](int y) { return static_cast<std::size_t>(std::clamp(y, image.y1, image.y2) - image.y1); };
  return {column(window.x1), row(window.y1), column(window.x2), row(window.y2)};
}

// Device buffers hold packed rows; host rows may be padded or run bottom-up.
bool rows_fit(const image_rect& image, bool on_device) {
  // A row 1920 pixels wide packs into 30720 bytes. A host row of -30720 (bottom-up) or 30976
  // (padded) is accepted, while a device buffer must have exactly 30720.
  const std::ptrdiff_t packed = image.width * kPixelBytes;
  const std::ptrdiff_t bytes = image.row_bytes < 0 ? -image.row_bytes : image.row_bytes;
  return on_device ? image.row_bytes == packed : bytes >= packed;
}

}  // namespace

void install_opencl_backend() {
  static std::once_flag once;
  std::call_once(once, [] { opencl::install_backend(); });
}

void set_processor_seams(ProcessorSeams seams) {
  Shared& data = shared();
  std::lock_guard lock(data.mutex);
  ProcessorSeams defaults = default_processor_seams();
  if (!seams.run_chain) seams.run_chain = std::move(defaults.run_chain);
  if (!seams.upload) seams.upload = std::move(defaults.upload);
  if (!seams.download) seams.download = std::move(defaults.download);
  if (!seams.clock) seams.clock = std::move(defaults.clock);
  data.seams = std::move(seams);
  // The old cache came from the previous provider, so it is dropped and the device rotation starts
  // over.
  data.cache.reset();
  data.next_device = 0;
}

gpu_device_cache* made_device_cache() {
  Shared& data = shared();
  std::lock_guard lock(data.mutex);
  return data.cache ? &data.cache->cache : nullptr;
}

// Zero lies far more than the interval behind the calendar clock, so the next memory failure warns
// at once.
void reset_memory_warning() { shared().last_memory_warning = 0; }

Processor::Processor(OFX::ImageEffect& effect, const State& state)
    : OFX::ImageProcessor(effect), effect_(effect), state_(state) {}

Processor::~Processor() {
  source_texture_.reset();
  result_texture_.reset();
  release_queue();
}

void Processor::release_queue() {
  // Makes repeated calls harmless: the handle is cleared at the end, so the destructor does
  // nothing after process has already released the queue.
  if (!command_queue_) return;
  try {
    // Only a pooled queue is waited for here; a host queue is not finished. An exception is logged
    // and goes no further, since this also runs from the destructor, and the pooled queue is still
    // handed back afterwards.
    if (queue_from_cache_) backend().finish(command_queue_);
    if (render_begun_) backend().end_render(command_queue_);
  } catch (const std::exception& error) {
    log(0, "Processing error: %s", error.what());
  }
  if (queue_from_cache_) device_cache().cache.return_command_queue(command_queue_);
  command_queue_ = nullptr;
  queue_from_cache_ = false;
  render_begun_ = false;
}

void Processor::setup(OFX::Clip* source_clip, OFX::Clip* output_clip, const OFX::RenderArguments& args) {
  source_clip_ = source_clip;
  install_opencl_backend();
  try {
    source_image_ = rect_of(source_clip->fetchImage(args.time));
    output_image_ = rect_of(output_clip->fetchImage(args.time));
    setGPURenderArgs(args);
    setRenderWindow(args.renderWindow);
    if (output_clip->getPixelDepth() != source_clip->getPixelDepth() ||
        output_clip->getPixelComponents() != source_clip->getPixelComponents()) {
      log(0, " *** Processor::Processor depth failed...");
      throw OFX::Exception::Suite(kOfxStatErrValue);
    }
    if (!source_image_.pixels || !output_image_.pixels) throw std::runtime_error("Source or output image is missing");
    if (!same_bounds(source_image_, output_image_))
      throw std::runtime_error("Source and output images differ in size");
    if (_isEnabledOpenCLRender && !_pOpenCLCmdQ)
      throw std::runtime_error("OpenCL render enabled without a command queue");
    // Decides both the row rule and the queue. The queue is obtained only after the image checks,
    // so a rejected frame never takes one from the pool.
    const bool host_queue = _isEnabledOpenCLRender;
    if (!rows_fit(source_image_, host_queue) || !rows_fit(output_image_, host_queue))
      throw std::runtime_error("Image row bytes do not match its width");
    if (host_queue) {
      command_queue_ = _pOpenCLCmdQ;
    } else {
      pick_queue();
      if (!command_queue_) throw std::runtime_error("GPU processing mode should be enabled with OpenCL");
    }
    backend().begin_render(command_queue_);
    render_begun_ = true;
  } catch (const std::exception& error) {
    log(0, "Processing error: %s", error.what());
    // Clears the queue, including one already taken when begin_render throws; process then sends
    // the kept text instead of rendering.
    release_queue();
    setup_error_ = error.what();
  }
}

void Processor::pick_queue() {
  DeviceCache& cache = device_cache();
  if (cache.devices.empty()) return;
  const std::uint32_t count = static_cast<std::uint32_t>(cache.devices.size());
  std::uint32_t position = shared().next_device.load();
  // Takes devices in turn without a lock; a failed exchange reloads position and tries again. With
  // three devices the counter reads 0, 1, 2, 3, 1 and the picks are 0, 1, 2, 0, 1. Storing
  // position % count + 1 keeps the counter from growing past count.
  while (!shared().next_device.compare_exchange_weak(position, position % count + 1)) {
  }
  command_queue_ = cache.cache.get_command_queue(device_id_of(cache.devices[position % count]));
  // Stays false when the cache gave no queue, so release_queue has nothing to return.
  queue_from_cache_ = command_queue_ != nullptr;
}

bool Processor::warn_memory(const std::string& text) {
  const std::int64_t now = seams().clock();
  std::int64_t last = shared().last_memory_warning.load();
  // With the last warning at 100, a failure at 105 is held back and one at 106 is sent. When
  // several threads fail together, the exchange lets one win; the others reload the new time and
  // return false.
  do {
    if (now - last < kWarningInterval) return false;
  } while (!shared().last_memory_warning.compare_exchange_weak(last, now));
  effect_.sendMessage(OFX::Message::eMessageWarning, text, text);
  return true;
}

void Processor::preProcess() {
  const bool half = state_.input.precision_half;
  source_texture_ = seams().upload(command_queue_, source_image_, on_device(), half);
  // The result takes the source texture's description, so the chain writes to a texture of the
  // same layout.
  result_texture_ = TextureHolder::Make(command_queue_, source_texture_->get_desc());
}

void Processor::processImagesOpenCL() {
  if (!command_queue_) {
    log(0, "Processing error: %s", "command queue could not be created");
    return;
  }
  // Leaves processed_ false, so postProcess writes the source through unchanged.
  if (!state_.enabled) return;
  try {
    if (source_clip_ && source_clip_->getPropertySet().getInt(kOfxImageClipPropThumbnail) != 0) {
      // Thumbnails are rendered without these effects. state_ is this processor's own copy, so the
      // effect's settings are not touched.
      state_.grain_options.enabled = false;
      state_.halation_options.enabled = false;
      state_.bloom_options.enabled = false;
      state_.gate_weave.enabled = false;
      state_.film_breath.enabled = false;
    }
    seams().run_chain(command_queue_, state_, source_texture_, result_texture_);
    // Reached only when the chain returned normally. After an exception handled by the last two
    // handlers below, the frame continues and the output receives the unprocessed source.
    processed_ = true;
  } catch (const texture::memory_exception& error) {
    log(0, "Processing [processImagesCUDA] error: TEXTURE MEMORY ERROR %s", error.what());
    warn_memory(error.what());
    OFX::checkStatus(kOfxStatErrMemory);
  } catch (const std::exception& error) {
    log(0, "Processing error: %s", error.what());
    effect_.sendMessage(OFX::Message::eMessageError, error.what(), error.what());
  } catch (...) {
    log(0, "Processing error: %s", "unknown...");
  }
}

void Processor::postProcess() {
  const Texture& texture = processed_ && result_texture_ ? result_texture_ : source_texture_;
  seams().download(command_queue_, output_image_, texture, window_in(output_image_, _renderWindow), on_device(),
                   state_.input.precision_half);
  source_texture_.reset();
  result_texture_.reset();
}

void Processor::process() {
  if (!command_queue_) {
    effect_.sendMessage(OFX::Message::eMessageError, setup_error_, setup_error_);
    return;
  }
  // GPU objects go first, then a pooled queue finishes, on every way out.
  struct Finish {
    Processor& self;
    ~Finish() {
      self.source_texture_.reset();
      self.result_texture_.reset();
      self.release_queue();
    }
  } finish{*this};
  // Memory failures of the upload and download end in the handler below. Exceptions it does not
  // match go on to the caller, after finish has released the textures and the queue.
  try {
    preProcess();
    processImagesOpenCL();
    postProcess();
  } catch (const texture::memory_exception& error) {
    log(0, "Processing [process] error: TEXTURE MEMORY ERROR %s", error.what());
    if (warn_memory(error.what())) OFX::checkStatus(kOfxStatErrMemory);
  }
}

}  // namespace vantrell::ofx
