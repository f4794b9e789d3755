#pragma once

#include "portable.h"

// The parameter records of the stream transform's transfer function (shared/stream_transform.h
// gives the curves), one record per block, passed to the device as they are.

typedef struct VNTR_GammaParameters {
  vntr_bool enabled;
  float base;
  float lin_side_break;
  float lin_side_coeff;
  float lin_side_offset;
  float lin_side_slope;
  float gamma_side_break;
} VNTR_GammaParameters;

typedef struct VNTR_LogParameters {
  vntr_bool enabled;
  float base;
  float log_side_slope;
  float log_side_offset;
  float lin_side_slope;
  float lin_side_offset;
  float lin_side_break;
  float log_side_break;
  float linear_slope;
  float linear_offset;
  float log2_base;
} VNTR_LogParameters;
