// Procedural film grain on the grain canvas (shared/grain_noise.h).
#include "sampling.h"
#include "shared/grain_noise.h"

// Writes grain + 0.5 per channel into the destination. The source (any size) gives the
// luma that mixes the two octaves, sampled at the pixel's relative position. With
// `colored`, green and blue mix independent noise into the red noise by `color`.
__kernel void kernel_film_grain_generator(VNTR_TEX2D_IN source,
                                          VNTR_TEX2D_OUT destination, uint is_clustered,
                                          float cluster_size, float scale, uint colored,
                                          float color, float rotation, float timer) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int2 size = vntr_tex_size(destination);
  if (x >= size.x || y >= size.y) return;
  const float4 s = vntr_sample_bilinear(source, vntr_position_in(source, size, x, y));
  const float luma = 0.299f * s.x + 0.587f * s.y + 0.114f * s.z;
  const int clustered = is_clustered ? 1 : 0;
  const float r = vntr_grain_value((float)x, (float)y, scale, rotation, clustered, cluster_size,
                                   timer, luma, 0.0f);
  float g = r, b = r;
  if (colored) {
    g = mix(r, vntr_grain_value((float)x, (float)y, scale, rotation, clustered, cluster_size,
                                timer, luma, 1.0f), color);
    b = mix(r, vntr_grain_value((float)x, (float)y, scale, rotation, clustered, cluster_size,
                                timer, luma, 2.0f), color);
  }
  vntr_tex_write(destination, (int2)(x, y), (float4)(r + 0.5f, g + 0.5f, b + 0.5f, 1.0f));
}
