/*
 * Keeps a process-wide list of launches behind one mutex, with an atomic switch that is read
 * without taking it. encode_logged puts a forwarding encoder between the callback and the real
 * one, so arguments are bound as usual while the lengths of textures and buffers are noted on the
 * side. The record joins the list once the callback has returned its launch size.
 */
#include "gpu/launch_log.h"

#include <atomic>
#include <mutex>

#include "gpu/command_encoder.h"
#include "gpu/memory_holder.h"
#include "gpu/texture_holder.h"

namespace vantrell::launch_log {
namespace {

std::atomic<bool> log_on{false};
std::mutex log_mutex;
std::vector<LaunchRecord> log_records;

// Forwards every binding and notes the lengths of the memory arguments.
class LengthEncoder : public CommandEncoder {
 public:
  LengthEncoder(CommandEncoder& inner, std::vector<std::uint64_t>& lengths)
      : inner_(inner), lengths_(lengths) {}
  void set_texture(const TextureHolder& texture, int index) override {
    lengths_.push_back(texture.get_length());
    inner_.set_texture(texture, index);
  }
  void set_buffer(const MemoryHolder& buffer, int index) override {
    lengths_.push_back(buffer.get_length());
    inner_.set_buffer(buffer, index);
  }
  // Plain values add no length, so a position in memory_lengths is not an argument index: a
  // texture at 0, an int at 1 and a buffer at 2 give two lengths.
  void set_bytes(const void* data, std::size_t size, int index) override {
    inner_.set_bytes(data, size, index);
  }
  void set_float(float value, int index) override { inner_.set_float(value, index); }
  void set_float2(const math::float2& value, int index) override {
    inner_.set_float2(value, index);
  }
  void set_int(std::int32_t value, int index) override { inner_.set_int(value, index); }
  void set_bool(bool value, int index) override { inner_.set_bool(value, index); }
  void set_matrix4(const std::array<float, 16>& value, int index) override {
    inner_.set_matrix4(value, index);
  }

 private:
  CommandEncoder& inner_;
  std::vector<std::uint64_t>& lengths_;
};

}  // namespace

void set_enabled(bool enabled) { log_on = enabled; }
bool enabled() { return log_on; }

void clear() {
  std::lock_guard lock(log_mutex);
  log_records.clear();
}

std::vector<LaunchRecord> records() {
  std::lock_guard lock(log_mutex);
  return log_records;
}

LaunchSize encode_logged(const std::string& function, const EncoderCallback& encode,
                         CommandEncoder& encoder) {
  // The switch is read once, so a launch already being encoded is still recorded if the log is
  // turned off meanwhile.
  if (!log_on) return encode(encoder);
  LaunchRecord record{function, {}, {}};
  LengthEncoder logging(encoder, record.memory_lengths);
  const LaunchSize size = encode(logging);
  record.size = size;
  // Locked only after `encode` has run, so the callback may itself use the log. A callback that
  // throws leaves no record.
  std::lock_guard lock(log_mutex);
  log_records.push_back(std::move(record));
  return size;
}

}  // namespace vantrell::launch_log
