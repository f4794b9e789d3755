/*
 * Checks the arguments StreamTransform launches with, and the table cache behind them, against a
 * recording backend that keeps launches and host-side textures for inspection. A test either runs
 * a kernel and reads the recorded launch, or asks the cache directly and counts the textures made.
 * The cache is a single shared instance, so the tests use separate fake queue values to keep their
 * entries apart. The last test needs no kernel and checks the host transfer functions that serve
 * as reference for the device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/recording_fixture.h"
#include "kernels/stream_transform.h"
#include "tests/kernels/stream_transform_fixtures.h"

namespace vantrell {
namespace {

using recording::HostTexture;
using recording::Launch;

// The handle serves as an identity only: the number points at no queue object, so nothing may
// dereference it.
QueueHandle fake_queue(std::uintptr_t value) { return reinterpret_cast<QueueHandle>(value); }

// Builds a kernel over two 8x4 textures, processes it and returns the one launch recorded.
// Clearing the backend just before process() keeps earlier launches out of the count.
class StreamTransformTest : public testing::RecordingTest {
 protected:
  Launch run(QueueHandle queue, const StreamSpace& space, std::int32_t direction,
             float impact = 1.0f) {
    const auto desc = make_texture_desc_2d(8, 4);
    StreamTransform kernel(queue, TextureHolder::Make(queue, desc),
                           TextureHolder::Make(queue, desc), space, direction, impact);
    backend_->clear();
    kernel.process();
    const auto launches = backend_->launches();
    EXPECT_EQ(launches.size(), 1u);
    return launches.back();
  }
};

// std::get throws when the argument was recorded with another type, so reading a value also checks
// its type.
template <typename T>
T value_at(const Launch& launch, int index) {
  return std::get<T>(launch.at(index).value);
}

// Argument 2 is the lookup table. The cast relies on the recording backend's textures being
// HostTexture; the bytes are copied out as floats, four for a one-entry table.
std::vector<float> table_entries(const Launch& launch) {
  const auto* texture = static_cast<const HostTexture*>(launch.at(2).texture());
  std::vector<float> out(texture->bytes().size() / sizeof(float));
  std::memcpy(out.data(), texture->bytes().data(), texture->bytes().size());
  return out;
}

// Two one-entry tables that tell the directions apart.
const float kForwardEntry[4] = {0.25f, 0.5f, 0.75f, 1.0f};
const float kInverseEntry[4] = {0.75f, 0.5f, 0.25f, 1.0f};

// The tables point at the constants above and own nothing, so copies of the space share the same
// entries. The forward table is always enabled; a disabled inverse is all zero with null data,
// while is_identity stays false for the space as a whole.
StreamSpace table_space(std::string id, bool inverse_enabled) {
  StreamSpace space;
  space.id = std::move(id);
  space.transform_lut.is_identity = false;
  space.transform_lut.forward = {1u, 1u, 4u, kForwardEntry};
  space.transform_lut.inverse =
      inverse_enabled ? VNTR_LutParameters{1u, 1u, 4u, kInverseEntry}
                      : VNTR_LutParameters{0u, 0u, 0u, nullptr};
  return space;
}

TEST_F(StreamTransformTest, ArgumentTable) {
  // Without a usable table the kernel still binds a 3D texture, holding one zeroed entry, and the
  // table flag in argument 8 tells it apart from a real one.
  const std::vector<float> identity(4, 0.0f);
  const std::vector<float> forward(kForwardEntry, kForwardEntry + 4);
  const std::vector<float> inverse(kInverseEntry, kInverseEntry + 4);
  const StreamSpace gamma = fixtures::function_space(fixtures::transfer_cases()[0]);
  struct Case {
    const char* what;
    StreamSpace space;
    std::int32_t direction;
    bool table, function, aces;
    // Refers to the vectors above, which outlive the cases.
    const std::vector<float>& entries;
  } cases[] = {
      {"identity forward", StreamSpace{}, VNTR_Forward, false, false, false, identity},
      {"identity inverse", StreamSpace{}, VNTR_Inverse, false, false, false, identity},
      {"acescct inverse", table_space("aces_cct_ap1", true), VNTR_Inverse, true, false, true,
       inverse},
      {"acescct forward", table_space("aces_cct_ap1", true), VNTR_Forward, true, false, true,
       forward},
      {"disabled inverse table", table_space("cineon_log", false), VNTR_Inverse, false, false,
       false, identity},
      {"forward table only", table_space("cineon_log", false), VNTR_Forward, true, false, false,
       forward},
      {"transfer function", gamma, VNTR_Inverse, false, true, false, identity},
  };
  // A new queue value for each case, so that no case is handed a table cached for an earlier one.
  std::uintptr_t queue = 0x1000;
  for (const auto& c : cases) {
    const Launch launch = run(fake_queue(queue++), c.space, c.direction, 0.625f);
    EXPECT_EQ(launch.kernel_name, "kernel_stream_transform_ext") << c.what;
    ASSERT_EQ(launch.arguments.size(), 12u) << c.what;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(launch.arguments[i].index, i) << c.what;
    const auto* table = launch.at(2).texture();
    EXPECT_EQ(table->get_desc().type, kTexture3D) << c.what;
    EXPECT_EQ(table_entries(launch), c.entries) << c.what;
    const auto& params = c.space.transform_func.cs_params;
    const auto gamma_bytes = value_at<std::vector<std::uint8_t>>(launch, 3);
    const auto log_bytes = value_at<std::vector<std::uint8_t>>(launch, 4);
    // Both blocks travel as raw bytes: 7 four-byte fields make 28 and 11 make 44. The size checks
    // must come before the memcmp calls, which would otherwise read past a shorter vector.
    ASSERT_EQ(gamma_bytes.size(), 28u);
    ASSERT_EQ(log_bytes.size(), 44u);
    EXPECT_EQ(std::memcmp(gamma_bytes.data(), &params.gamma, 28), 0) << c.what;
    EXPECT_EQ(std::memcmp(log_bytes.data(), &params.log, 44), 0) << c.what;
    EXPECT_EQ(value_at<StreamSpace::Matrix4>(launch, 5), c.space.transform_func.cs_forward_matrix);
    EXPECT_EQ(value_at<StreamSpace::Matrix4>(launch, 6), c.space.transform_func.cs_inverse_matrix);
    EXPECT_EQ(value_at<std::int32_t>(launch, 7), c.direction) << c.what;
    EXPECT_EQ(value_at<bool>(launch, 8), c.table) << c.what;
    EXPECT_EQ(value_at<bool>(launch, 9), c.function) << c.what;
    EXPECT_EQ(value_at<bool>(launch, 10), c.aces) << c.what;
    // 0.625 is exact in binary, and the impact must arrive unchanged.
    EXPECT_EQ(value_at<float>(launch, 11), 0.625f) << c.what;
    EXPECT_EQ(launch.size, (LaunchSize{2, 4, 1})) << c.what;  // four pixels per work item
  }
}

TEST_F(StreamTransformTest, CacheKeepsOneTablePerQueueSpaceAndDirection) {
  auto& cache = impl::stream_lut_cache::instance();
  const StreamSpace space = table_space("keyed", true);
  const QueueHandle q = fake_queue(0x2000);
  const Texture first = cache.get(q, space, VNTR_Inverse);
  ASSERT_TRUE(first);
  // Counted after the first lookup, so a repeated lookup that builds a texture shows up even if
  // the old one is returned.
  const std::size_t made = backend_->textures_made();
  EXPECT_EQ(cache.get(q, space, VNTR_Inverse), first);
  StreamSpace renamed = space;
  // The display name is not part of the key, so renaming a space must not load its table again.
  renamed.name = "Another caption";
  EXPECT_EQ(cache.get(q, renamed, VNTR_Inverse), first);
  EXPECT_EQ(backend_->textures_made(), made);

  // Components that would cancel out in a weighted sum still give distinct tables: queue
  // q + 100 with direction 0 against queue q with direction 1, and a type change against a
  // gamma base change.
  const Texture shifted = cache.get(fake_queue(0x2000 + 100), space, VNTR_Forward);
  EXPECT_NE(shifted, first);
  // One RGBA entry of four floats is 16 bytes. Reading it back shows that the new key also got the
  // forward entries, not the inverse ones.
  EXPECT_EQ(static_cast<const HostTexture&>(*shifted).bytes().size(), 16u);
  float entry[4];
  shifted->read(entry, 0);
  EXPECT_EQ(std::vector<float>(entry, entry + 4), std::vector<float>(kForwardEntry, kForwardEntry + 4));
  StreamSpace other_type = space;
  other_type.type = VNTR_Camera;
  StreamSpace other_gamma = space;
  // The table data is the same as before; a changed transfer parameter alone is enough for a
  // separate entry.
  other_gamma.transform_func.cs_params.gamma.base = 0.3f;
  EXPECT_NE(cache.get(q, other_type, VNTR_Inverse), first);
  EXPECT_NE(cache.get(q, other_gamma, VNTR_Inverse), first);
  EXPECT_NE(cache.get(q, other_type, VNTR_Inverse), cache.get(q, other_gamma, VNTR_Inverse));
}

using StreamTransformConcurrencyTest = StreamTransformTest;

// Eight threads ask for a table that is not cached yet. All must get the same texture, and the
// backend must have made just one: a lookup that built a duplicate and then discarded it would
// still raise the count.
TEST_F(StreamTransformConcurrencyTest, ConcurrentFirstLookupsShareOneTexture) {
  auto& cache = impl::stream_lut_cache::instance();
  const StreamSpace space = table_space("concurrent", true);
  const QueueHandle q = fake_queue(0x4000);
  const std::size_t made = backend_->textures_made();
  // Sized before the threads start, so the slots never move and each thread writes only its own.
  // They are read after the joins.
  std::vector<Texture> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) {
    threads.emplace_back([&] { slot = cache.get(q, space, VNTR_Forward); });
  }
  for (auto& t : threads) t.join();
  for (const auto& texture : seen) EXPECT_EQ(texture, seen.front());
  EXPECT_TRUE(seen.front());
  EXPECT_EQ(backend_->textures_made(), made + 1);
}

TEST_F(StreamTransformTest, TableThatCannotBeLoadedIsNotCachedAndStopsTheLaunch) {
  auto& cache = impl::stream_lut_cache::instance();
  const QueueHandle q = fake_queue(0x3000);
  StreamSpace broken = table_space("broken", true);
  // The table stays enabled but has no data. That is an error, unlike the disabled table in
  // ArgumentTable, which simply runs without a lookup.
  broken.transform_lut.inverse.data = nullptr;
  StreamSpace three_channels = table_space("three channels", true);
  three_channels.transform_lut.inverse.channels = 3;
  for (const StreamSpace& space : {broken, three_channels}) {
    const std::size_t before = cache.size();
    // A failed load returns an empty texture and leaves the cache size as it was, so no failure is
    // stored under the key.
    EXPECT_FALSE(cache.get(q, space, VNTR_Inverse)) << space.id;
    EXPECT_EQ(cache.size(), before) << space.id;
    const auto desc = make_texture_desc_2d(2, 2);
    // Construction has to succeed even with a broken table; the exception is expected from
    // process(), before anything is launched.
    StreamTransform kernel(q, TextureHolder::Make(q, desc), TextureHolder::Make(q, desc), space,
                           VNTR_Inverse, 1.0f);
    backend_->clear();
    EXPECT_THROW(kernel.process(), std::runtime_error) << space.id;
    EXPECT_TRUE(backend_->launches().empty()) << space.id;
    // The other direction's table is fine.
    EXPECT_TRUE(cache.get(q, space, VNTR_Forward)) << space.id;
  }
}

// The host reference: inverse then forward, and forward then inverse, give the value back;
// forward applies the log block before the gamma block.
TEST_F(StreamTransformTest, TransferFunctionsRoundTripAndApplyLogFirst) {
  for (const auto& c : fixtures::transfer_cases()) {
    for (const fixtures::Rgb& sample : fixtures::transfer_samples()) {
      for (float v : sample) {
        const float there = vntr_transfer(c.gamma, c.log, VNTR_Inverse, v);
        EXPECT_NEAR(vntr_transfer(c.gamma, c.log, VNTR_Forward, there), v, 1e-5f) << c.name;
        const float back = vntr_transfer(c.gamma, c.log, VNTR_Forward, v);
        // The allowance grows with the sample above 1, so 1.25 may be off by 1.25e-5, while
        // samples up to 1 keep 1e-5.
        EXPECT_NEAR(vntr_transfer(c.gamma, c.log, VNTR_Inverse, back), v,
                    1e-5f * std::max(1.0f, std::fabs(v))) << c.name;
        // Rebuilds the forward result one block at a time and expects exact equality. The order
        // only shows in the "log then gamma" case, where both blocks are enabled; in the others
        // one of the two steps is skipped.
        float expected = v;
        if (c.log.enabled) expected = vntr_log_forward(c.log, expected);
        if (c.gamma.enabled) expected = vntr_gamma_forward(c.gamma, expected);
        EXPECT_EQ(back, expected) << c.name;
        // VNTR_None must return the value untouched even when blocks are enabled.
        EXPECT_EQ(vntr_transfer(c.gamma, c.log, VNTR_None, v), v);
      }
    }
  }
}

}  // namespace
}  // namespace vantrell
