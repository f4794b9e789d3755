#pragma once

#include "portable.h"

// One damage patch as the patch overlay kernels receive it, one record per patch.
typedef struct {
  vntr_float2 position;
  vntr_float2 scale;
  float viewport_scale;
  float angle;
  float warp[9];  // row-major 3x3
  float opacity;
  float chromaticity;
  vntr_bool flip_vertical;
  vntr_bool flip_horizontal;
  vntr_bool inverse;
  vntr_bool overlay;
  vntr_uint mask_mode;
} patch_params_t;
