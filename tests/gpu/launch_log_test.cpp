/*
 * Checks what the launch log keeps: the function name, the launch size and the byte lengths of
 * bound textures and buffers, in launch order, and only while it is on. One test goes through real
 * launches on the recording backend, the other calls encode_logged directly from several threads.
 * The log is state shared by both tests, so TearDown switches it off and empties it after each
 * one.
 */
#include "gpu/launch_log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "gpu/command_encoder.h"
#include "gpu/function.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/memory_holder.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

// Takes every binding and keeps nothing.
class NullEncoder : public CommandEncoder {
 public:
  void set_texture(const TextureHolder&, int) override {}
  void set_buffer(const MemoryHolder&, int) override {}
  void set_bytes(const void*, std::size_t, int) override {}
  void set_float(float, int) override {}
  void set_float2(const math::float2&, int) override {}
  void set_int(std::int32_t, int) override {}
  void set_bool(bool, int) override {}
  void set_matrix4(const std::array<float, 16>&, int) override {}
};

class LaunchLogTest : public testing::RecordingTest {
 protected:
  void TearDown() override {
    launch_log::set_enabled(false);
    launch_log::clear();
    RecordingTest::TearDown();
  }
};

TEST_F(LaunchLogTest, RecordsNameSizeAndMemoryLengthsOnlyWhileOn) {
  const Texture small = texture(4, 2), large = texture(8, 4);
  // Runs with the log off, yet the backend still records this launch as number 0. The logged run
  // below is therefore the backend's launch 1 but the log's record 0.
  PassKernel(queue_, small, large).process();
  EXPECT_TRUE(launch_log::records().empty());

  launch_log::set_enabled(true);
  PassKernel(queue_, small, large).process();
  const auto buffer = MemoryHolder::Make(queue_, nullptr, 64);
  Function(queue_, "kernel_probe", false, "").execute([&](CommandEncoder& encoder) {
    encoder.set_buffer(*buffer, 0);
    // An integer argument has no memory length, so the record is expected to hold just the
    // buffer's 64.
    encoder.set_int(3, 1);
    return LaunchSize{5, 6, 1};
  });
  const auto records = launch_log::records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].function, PassKernel::kName);
  EXPECT_EQ(records[0].memory_lengths,
            (std::vector<std::uint64_t>{small->get_length(), large->get_length()}));
  EXPECT_EQ(records[0].size, backend_->launches().at(1).size);
  EXPECT_EQ(records[1].function, "kernel_probe");
  EXPECT_EQ(records[1].size, (LaunchSize{5, 6, 1}));
  EXPECT_EQ(records[1].memory_lengths, (std::vector<std::uint64_t>{64}));

  launch_log::clear();
  EXPECT_TRUE(launch_log::records().empty());
}

TEST_F(LaunchLogTest, TakesLaunchesFromSeveralThreads) {
  launch_log::set_enabled(true);
  const auto buffer = MemoryHolder::Make(queue_, nullptr, 16);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread has its own encoder. The buffer is shared by reference and outlives the threads
    // because they are joined below.
    threads.emplace_back([&] {
      NullEncoder null_encoder;
      for (int i = 0; i < 100; ++i) {
        launch_log::encode_logged("f", [&](CommandEncoder& e) {
          e.set_buffer(*buffer, 0);
          return LaunchSize{1, 1, 1};
        }, null_encoder);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // 4 threads times 100 launches; a lost or doubled record changes the total.
  EXPECT_EQ(launch_log::records().size(), 400u);
}

}  // namespace
}  // namespace vantrell
