// The grain generator's host-loop peers compute the scalar host maths bit for bit.
#include "bench/grain_lanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Settings {
  float scale, rotation;
  vntr_int clustered;
  float cluster_size;
  vntr_int colored;
  float color, timer;
};

// Rows as wide as the default canvas, so the coordinates reach its magnitudes and each row ends
// in a short run; source lumas below 0 and above 1 reach both clamps of the octaves' mix.
TEST(GrainLanesTest, PeersEqualTheScalarNoiseBitForBit) {
  constexpr std::size_t sw = 23, sh = 5, w = 5511, h = 9;
  std::vector<float> source(sw * sh * 4);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = -0.3f + 1.6f * float((i * 37) % 101) / 100.0f;
  std::vector<float> canvas(w * h * 4);
  const Settings cases[] = {{1.2f, 1.0f, 1, 1.6f, 1, 0.5f, 0.93f},
                            {0.7f, 0.0f, 0, 0.0f, 0, 0.0f, 0.1f},
                            {1.0f, 2.5f, 1, 2.5f, 1, 1.0f, 0.5f},
                            {2.5f, -0.4f, 1, 0.0f, 1, 0.2f, 0.0f}};
  struct Peer {
    const char* name;
    void (*rows)(const GrainPeerImages&, std::size_t, std::size_t);
    bool runs;
  };
  const Peer peers[] = {{"sse", grain_peer_rows_sse, true}, {"avx2", grain_peer_rows_avx2, grain_peer_has_avx2()}};
  for (const Peer& peer : peers) {
    if (!peer.runs) continue;
    for (const Settings& s : cases) {
      SCOPED_TRACE(::testing::Message() << peer.name << " rotation " << s.rotation << " timer " << s.timer);
      const GrainPeerImages images{source.data(), sw, sh, canvas.data(), w, h,
                                   vntr_grain_frame(s.scale, s.rotation, s.clustered, s.cluster_size, s.timer,
                                                    s.colored, s.color)};
      std::fill(canvas.begin(), canvas.end(), -1.0f);
      peer.rows(images, 0, h);
      for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
          const vntr_float4 e = vntr_grain_rgb(float(x), float(y), s.scale, s.rotation, s.clustered, s.cluster_size,
                                               s.timer, grain_peer_luma(images, x, y), s.colored, s.color);
          const float expected[4] = {e.x + 0.5f, e.y + 0.5f, e.z + 0.5f, 1.0f};
          ASSERT_EQ(std::memcmp(&canvas[4 * (y * w + x)], expected, sizeof expected), 0) << x << "," << y;
        }
    }
  }
}

}  // namespace
