// FilmGrainGenerator on the recording back end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "common/random.h"
#include "gpu/kernels/film_grain_generator.h"
#include "tests/kernels/launch_args.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

class FilmGrainGeneratorTest : public testing::RecordingTest {};

TEST_F(FilmGrainGeneratorTest, GrainGeneratorBindsOptionsAndASeededTimer) {
  const Texture source = texture(8, 4), destination = texture(37, 8);
  const FilmGrainGenerator::Options options{1, 1.6f, 1.2f, 0, 0.5f, 1.0f, false};
  random::seed_all(77);
  const float first = random::engine(random::Stream::Grain).uniform01();
  const float second = random::engine(random::Stream::Grain).uniform01();
  random::seed_all(77);
  FilmGrainGenerator generator(queue_, options, source, destination);
  generator.process();
  generator.process();
  const auto launches = backend_->launches();
  ASSERT_EQ(launches.size(), 2u);
  const recording::Launch& l = launches[0];
  EXPECT_EQ(l.kernel_name, "kernel_film_grain_generator");
  testing::expect_record_arg(l, 2, FilmGrainGenerator::frame(options, first));
  testing::expect_record_arg(launches[1], 2, FilmGrainGenerator::frame(options, second));
  // The frame of the options: the rotation's cosine and sine, 1 / scale, 1 / cluster size, and
  // the first of the timer's heights.
  const VNTR_GrainFrame f = FilmGrainGenerator::frame(options, first);
  EXPECT_EQ(f.cos_rotation, std::cos(1.0f));
  EXPECT_EQ(f.sin_rotation, std::sin(1.0f));
  EXPECT_EQ(f.inv_scale, 1.0f / 1.2f);
  EXPECT_EQ(f.frequency, 1.0f / 1.6f);
  const std::uint32_t zh = std::uint32_t(std::floor(first * 97.0f)) * VNTR_NOISE_HASH_Z;
  EXPECT_EQ(f.heights[0].hash0, zh ^ (zh >> 16));
  EXPECT_EQ(f.heights[0].hash1, (zh + VNTR_NOISE_HASH_Z) ^ ((zh + VNTR_NOISE_HASH_Z) >> 16));
  EXPECT_EQ(f.heights[0].dz0, first * 97.0f - std::floor(first * 97.0f));
  EXPECT_EQ(f.colored, 0);
  EXPECT_EQ(f.color, 0.5f);
  // Runs of 8 texels along a row: the last of the five holds five.
  EXPECT_EQ(l.size, (LaunchSize{5, 8, 1}));

  FilmGrainGenerator::Options eight_bit = options;
  eight_bit.is_8bit = true;
  EXPECT_EQ(FilmGrainGenerator(queue_, eight_bit, source, destination).get_kernel_name(),
            "kernel_film_grain_generator_8bit");
}

}  // namespace
}  // namespace vantrell
