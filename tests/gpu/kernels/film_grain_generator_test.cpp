// FilmGrainGenerator on the recording back end.
#include <gtest/gtest.h>

#include "common/random.h"
#include "gpu/kernels/film_grain_generator.h"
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
  EXPECT_TRUE(bool_arg(l, 2));
  EXPECT_EQ(float_arg(l, 3), 1.6f);
  EXPECT_EQ(float_arg(l, 4), 1.2f);
  EXPECT_FALSE(bool_arg(l, 5));
  EXPECT_EQ(float_arg(l, 6), 0.5f);
  EXPECT_EQ(float_arg(l, 7), 1.0f);
  EXPECT_EQ(float_arg(l, 8), first);
  EXPECT_EQ(float_arg(launches[1], 8), second);
  // Runs of 8 texels along a row: the last of the five holds five.
  EXPECT_EQ(l.size, (LaunchSize{5, 8, 1}));

  FilmGrainGenerator::Options eight_bit = options;
  eight_bit.is_8bit = true;
  EXPECT_EQ(FilmGrainGenerator(queue_, eight_bit, source, destination).get_kernel_name(),
            "kernel_film_grain_generator_8bit");
}

}  // namespace
}  // namespace vantrell
