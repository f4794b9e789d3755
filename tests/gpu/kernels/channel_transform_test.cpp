// The channel transform around the blurs, on the host.
#include <gtest/gtest.h>

#include <cmath>

#include "gpu/kernels/channel_transform.h"

namespace vantrell {
namespace {

TEST(ChannelTransformTest, ForwardThenInverseIsTheIdentity) {
  ChannelTransform t;
  t.slope = {9.525f, 6.525f, 4.0f, 0.0f};
  t.offset = {1.0f, 1.0f, 1.0f, 0.0f};
  t.transform = {1, 1, 0, 1};
  t.direction = ChannelTransform::kForward;
  // Pinned forward values: 2^(0.5 x 9.525 - 1).
  EXPECT_NEAR(t.apply(0.5f, 0, ChannelTransform::kForward), std::exp2(0.5 * 9.525 - 1.0), 1e-4);
  EXPECT_EQ(t.apply(0.5f, 2, ChannelTransform::kForward), 0.5f);  // switch off
  EXPECT_EQ(t.apply(0.5f, 3, ChannelTransform::kForward), 0.5f);  // slope 0
  for (const std::int32_t type : {ChannelTransform::kLogLinear, ChannelTransform::kPowLinear}) {
    t.type = type;
    for (const float v : {0.0f, 0.01f, 0.25f, 0.5f, 0.9f, 1.0f}) {
      for (int c = 0; c < 4; ++c) {
        const float forward = t.apply(v, c, t.split_direction());
        EXPECT_NEAR(t.apply(forward, c, t.join_direction()), v, 2e-6f)
            << "type " << type << " channel " << c << " value " << v;
      }
    }
  }
  // The join reverses the direction; a cleared flag or direction 2 leaves values alone.
  EXPECT_EQ(t.join_direction(), ChannelTransform::kInverse);
  t.direction = ChannelTransform::kInverse;
  EXPECT_EQ(t.join_direction(), ChannelTransform::kForward);
  t.on_join = false;
  EXPECT_EQ(t.join_direction(), ChannelTransform::kNone);
  EXPECT_EQ(reverse_direction(7), ChannelTransform::kNone);
  EXPECT_EQ(t.apply(0.3f, 0, ChannelTransform::kNone), 0.3f);
}

}  // namespace
}  // namespace vantrell
