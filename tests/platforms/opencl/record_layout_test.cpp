#include "src/platforms/opencl/record_layout.h"

#include <gtest/gtest.h>

#include "framework/shaders/shared/film_damage.h"
#include "framework/shaders/shared/portable.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell::opencl {
namespace {

// One record text, compiled here and on the device. Real records live in
// framework/shaders/shared/ and need only their names listed.
#define VNTR_PROBE_RECORD \
  typedef struct {        \
    vntr_uint enabled;    \
    vntr_float4 colour;   \
    vntr_bool inverse;    \
    vntr_float2 offset;   \
    vntr_int mode;        \
  } VNTR_ProbeRecord;
VNTR_PROBE_RECORD
#define VNTR_TEXT(...) #__VA_ARGS__
#define VNTR_EXPAND_TEXT(x) VNTR_TEXT(x)

TEST(RecordLayout, DeviceRecordMatchesTheHostRecord) {
  const auto values = device_values(
      testing::queue(),
      {"sizeof(VNTR_ProbeRecord)", "VNTR_OFFSETOF(VNTR_ProbeRecord, colour)",
       "VNTR_OFFSETOF(VNTR_ProbeRecord, inverse)", "VNTR_OFFSETOF(VNTR_ProbeRecord, offset)",
       "VNTR_OFFSETOF(VNTR_ProbeRecord, mode)", "sizeof(vntr_float4)", "sizeof(vntr_float2)"},
      VNTR_EXPAND_TEXT(VNTR_PROBE_RECORD));
  EXPECT_EQ(values,
            (std::vector<std::uint64_t>{
                sizeof(VNTR_ProbeRecord), VNTR_OFFSETOF(VNTR_ProbeRecord, colour),
                VNTR_OFFSETOF(VNTR_ProbeRecord, inverse), VNTR_OFFSETOF(VNTR_ProbeRecord, offset),
                VNTR_OFFSETOF(VNTR_ProbeRecord, mode), sizeof(vntr_float4), sizeof(vntr_float2)}));
}

TEST(RecordLayout, PatchParametersMatchTheDeviceRecord) {
  const auto values = device_values(
      testing::queue(),
      {"sizeof(patch_params_t)", "VNTR_OFFSETOF(patch_params_t, scale)",
       "VNTR_OFFSETOF(patch_params_t, warp)", "VNTR_OFFSETOF(patch_params_t, opacity)",
       "VNTR_OFFSETOF(patch_params_t, flip_vertical)", "VNTR_OFFSETOF(patch_params_t, mask_mode)"});
  EXPECT_EQ(values, (std::vector<std::uint64_t>{88, 8, 24, 60, 68, 84}));
  EXPECT_EQ(sizeof(patch_params_t), 88u);
  EXPECT_EQ(VNTR_OFFSETOF(patch_params_t, warp), 24u);
  EXPECT_EQ(VNTR_OFFSETOF(patch_params_t, mask_mode), 84u);
}

}  // namespace
}  // namespace vantrell::opencl
