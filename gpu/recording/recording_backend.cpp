/*
 * Stands in for a device by keeping textures and buffers in host memory and turning each launch
 * into a record. A launch runs the caller's callback against a RecordingEncoder, stores the
 * collected arguments and size, then calls the handler registered for that kernel name, if there
 * is one. One mutex guards the records, handlers, hook, contexts and 2D limit, and user callbacks
 * are run outside it.
 */
#include "gpu/recording/recording_backend.h"

#include <cstring>
#include <stdexcept>

namespace vantrell::recording {

// std::get throws std::bad_variant_access for another type. The raw pointer is kept alive by this
// argument's share of the ownership, so don't hold it longer than the argument.
const TextureHolder* Argument::texture() const {
  return std::get<std::shared_ptr<const TextureHolder>>(value).get();
}
const MemoryHolder* Argument::buffer() const { return std::get<std::shared_ptr<const MemoryHolder>>(value).get(); }

const Argument& Launch::at(int index) const {
  // Searched from the back so that a rebinding hides the earlier one: with index 2 set to 5 and
  // then to 7, the entry holding 7 is returned.
  for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
    if (it->index == index) return *it;
  }
  throw std::out_of_range(kernel_name + ": no argument at index " + std::to_string(index));
}

void RecordingEncoder::set_texture(const TextureHolder& texture, int index) {
  // shared_from_this needs a texture already owned by a shared_ptr; one built on the stack would
  // throw std::bad_weak_ptr.
  out_.push_back({index, ArgType::Texture, texture.shared_from_this()});
}
void RecordingEncoder::set_buffer(const MemoryHolder& buffer, int index) {
  out_.push_back({index, ArgType::Buffer, buffer.shared_from_this()});
}
void RecordingEncoder::set_bytes(const void* data, std::size_t size, int index) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  // Copies the bytes, because the caller's memory may be gone by the time the record is inspected.
  out_.push_back({index, ArgType::Bytes, std::vector<std::uint8_t>(p, p + size)});
}
void RecordingEncoder::set_float(float value, int index) {
  out_.push_back({index, ArgType::Float, value});
}
void RecordingEncoder::set_float2(const math::float2& value, int index) {
  out_.push_back({index, ArgType::Float2, value});
}
void RecordingEncoder::set_int(std::int32_t value, int index) {
  out_.push_back({index, ArgType::Int, value});
}
void RecordingEncoder::set_bool(bool value, int index) {
  out_.push_back({index, ArgType::Bool, value});
}
void RecordingEncoder::set_matrix4(const std::array<float, 16>& value, int index) {
  out_.push_back({index, ArgType::Matrix4, value});
}

// Without `initial` the texels start as zeros; otherwise it must supply desc.length() tightly
// packed bytes.
HostTexture::HostTexture(QueueHandle queue, const TextureDesc& desc, const void* initial)
    : TextureHolder(queue, desc), bytes_(desc.length()) {
  if (initial) std::memcpy(bytes_.data(), initial, bytes_.size());
}

std::size_t HostTexture::packed_row_bytes() const {
  return static_cast<std::size_t>(desc_.width * desc_.channels * desc_.bytes_per_channel());
}

// Storage is packed while the host side may have padded rows; `row_bytes` 0 means it is packed
// too. For a width of 4 with 4 one-byte channels a row takes 16 bytes, so with `row_bytes` 32 host
// row 2 is read from byte 64 and stored at byte 32. Depth slices follow one another as further
// rows.
void HostTexture::write(const void* host, std::size_t row_bytes) {
  const std::size_t row = packed_row_bytes();
  const std::size_t stride = row_bytes ? row_bytes : row;
  const std::size_t rows = static_cast<std::size_t>(desc_.height * desc_.depth);
  for (std::size_t y = 0; y < rows; ++y) {
    std::memcpy(bytes_.data() + y * row, static_cast<const std::uint8_t*>(host) + y * stride, row);
  }
}

void HostTexture::read(void* host, std::size_t row_bytes) const {
  const std::size_t row = packed_row_bytes();
  const std::size_t stride = row_bytes ? row_bytes : row;
  const std::size_t rows = static_cast<std::size_t>(desc_.height * desc_.depth);
  for (std::size_t y = 0; y < rows; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(host) + y * stride, bytes_.data() + y * row, row);
  }
}

// `owned_` is declared before `data_`, so its storage exists when the pointer is taken; keep that
// order. A null `bytes` leaves the buffer zeroed.
HostBuffer::HostBuffer(QueueHandle queue, const void* bytes, std::size_t length)
    : MemoryHolder(queue, length), owned_(length), data_(owned_.data()) {
  if (bytes) std::memcpy(data_, bytes, length);
}

// The unnamed bool only selects this overload over the copying one. `owned_` stays empty and reads
// and writes go straight to the caller's memory.
HostBuffer::HostBuffer(QueueHandle queue, void* external, std::size_t length, bool)
    : MemoryHolder(queue, length), data_(static_cast<std::uint8_t*>(external)) {}

void HostBuffer::write(const void* host, std::size_t size, std::size_t offset) {
  if (offset + size > length_) throw std::out_of_range("HostBuffer::write out of range");
  std::memcpy(data_ + offset, host, size);
}

void HostBuffer::read(void* host, std::size_t size, std::size_t offset) const {
  if (offset + size > length_) throw std::out_of_range("HostBuffer::read out of range");
  std::memcpy(host, data_ + offset, size);
}

namespace {

// Queue handles only need distinct addresses.
struct FakeQueuePool final : QueuePool {
  // The storage gets its full size before addresses are taken and must not grow afterwards, or the
  // handles would dangle.
  explicit FakeQueuePool(std::size_t count) : storage(count) {
    for (auto& slot : storage) queues.push_back(&slot);
  }
  std::vector<char> storage;
};

}  // namespace

FakeDeviceProvider::FakeDeviceProvider(std::vector<Device> devices) {
  for (auto& device : devices) devices_.push_back(std::make_shared<const Device>(device));
}

std::vector<DeviceHandle> FakeDeviceProvider::devices() { return devices_; }

std::unique_ptr<QueuePool> FakeDeviceProvider::make_pool(const Device&, std::size_t count) {
  ++pools_made_;
  return std::make_unique<FakeQueuePool>(count);
}

std::shared_ptr<TextureHolder> RecordingBackend::make_texture(QueueHandle queue,
                                                              const TextureDesc& desc,
                                                              const void* initial, bool) {
  // Checked before the hook and the counter, so a rejected description reaches neither.
  if (desc.width == 0 || desc.height == 0 || desc.depth == 0 || desc.channels == 0) {
    throw std::runtime_error("Invalid texture size");
  }
  // The hook is copied under the lock and called after its release, since the mutex is not
  // recursive and a hook that calls back into this back end would deadlock. If it throws, the
  // texture is not counted.
  std::function<void(const TextureDesc&)> hook;
  {
    std::lock_guard lock(mutex_);
    hook = texture_hook_;
  }
  if (hook) hook(desc);
  ++textures_made_;
  return std::make_shared<HostTexture>(queue, desc, initial);
}

std::shared_ptr<MemoryHolder> RecordingBackend::make_buffer(QueueHandle queue, const void* bytes,
                                                            std::size_t length, std::uint32_t) {
  return std::make_shared<HostBuffer>(queue, bytes, length);
}

std::shared_ptr<MemoryHolder> RecordingBackend::wrap_buffer(QueueHandle queue, void* device,
                                                            std::size_t length) {
  return std::make_shared<HostBuffer>(queue, device, length, true);
}

void RecordingBackend::launch(QueueHandle queue, const std::string& kernel_name,
                              const std::string& library_path, bool wait,
                              const EncoderCallback& encode) {
  Launch launch{queue, kernel_name, library_path, wait, {}, {}};
  RecordingEncoder encoder(launch.arguments);
  // Encoding fills launch.arguments through the encoder's reference, and the returned size
  // completes the record before it is stored.
  launch.size = encode(encoder);
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    // Stores a copy, so the handler below works on the local launch even if the list grows or is
    // cleared meanwhile. The handler runs on the calling thread, so its effects are complete when
    // this function returns, whatever `wait` says.
    launches_.push_back(launch);
    if (auto it = handlers_.find(kernel_name); it != handlers_.end()) handler = it->second;
  }
  if (handler) handler(launch);
}

// Only the 2D limit can be changed and so needs the lock; the 3D and the remaining case are
// constants.
LaunchSize RecordingBackend::max_texture_size(QueueHandle, int type) {
  if (type == kTexture3D) return {2048, 2048, 2048};
  if (type == kTexture2D) {
    std::lock_guard lock(mutex_);
    return max_2d_;
  }
  return {65536, 1, 1};
}

void RecordingBackend::set_max_texture_size_2d(std::uint64_t width, std::uint64_t height) {
  std::lock_guard lock(mutex_);
  max_2d_ = {width, height, 1};
}

ContextHandle RecordingBackend::context_of(QueueHandle queue) {
  std::lock_guard lock(mutex_);
  const auto it = contexts_.find(queue);
  return it == contexts_.end() ? queue : it->second;
}

void RecordingBackend::share_context(QueueHandle queue, ContextHandle context) {
  std::lock_guard lock(mutex_);
  contexts_[queue] = context;
}

void RecordingBackend::on_launch(const std::string& kernel_name, Handler handler) {
  std::lock_guard lock(mutex_);
  // Replaces an earlier handler for the same name. An empty one turns emulation off, as launch
  // tests it before calling.
  handlers_[kernel_name] = std::move(handler);
}

void RecordingBackend::on_make_texture(std::function<void(const TextureDesc&)> hook) {
  std::lock_guard lock(mutex_);
  texture_hook_ = std::move(hook);
}

std::vector<Launch> RecordingBackend::launches() const {
  std::lock_guard lock(mutex_);
  // The returned copies share ownership of the bound textures and buffers, so they stay usable
  // after clear().
  return launches_;
}

// Resets the records and the texture count only; handlers, hook, contexts, the 2D limit and the
// pool count carry over.
void RecordingBackend::clear() {
  std::lock_guard lock(mutex_);
  launches_.clear();
  textures_made_ = 0;
}

}  // namespace vantrell::recording
