// Every record that the host passes to the device, laid out alike on both.

#include "src/platforms/opencl/record_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "framework/shaders/shared/color_head.h"
#include "framework/shaders/shared/film_compression.h"
#include "framework/shaders/shared/film_damage.h"
#include "framework/shaders/shared/grain_noise.h"
#include "framework/shaders/shared/input.h"
#include "framework/shaders/shared/overscan.h"
#include "framework/shaders/shared/portable.h"
#include "framework/shaders/shared/stream_transform.h"
#include "framework/shaders/shared/texture_header.h"
#include "framework/shaders/shared/transfer_params.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell::opencl {
namespace {

// A record text compiled here and on the device: the vector members' alignment, which the
// shared records rely on.
#define VNTR_PROBE_RECORD \
  typedef struct {        \
    vntr_uint enabled;    \
    vntr_float4 colour;   \
    vntr_bool inverse;    \
    vntr_float2 offset;   \
    vntr_int mode;        \
  } VNTR_ProbeRecord;
// Declares the record for the host. The same macro, turned into text, is the device source of the
// last entry in records(), so the two declarations cannot drift apart. Its small members sit
// before vectors on purpose: enabled ends at 4 but colour starts at 16, and inverse ends at 36 but
// offset starts at 40. That padding appears only when the vectors are aligned alike on both sides.
VNTR_PROBE_RECORD
#define VNTR_TEXT(...) #__VA_ARGS__
#define VNTR_EXPAND_TEXT(x) VNTR_TEXT(x)

struct Field {
  // Also pasted into the device expressions, so it must be a member path that is valid there too,
  // dots included.
  const char* name;
  // Offset, size and alignment are those the host compiler gives, in bytes.
  std::uint64_t offset;
  std::uint64_t size;
  std::uint64_t alignment;
};

// `member` may name a member of a nested record ("gate.l_offset").
#define FIELD(T, member)                                                      \
  Field {                                                                     \
    #member, VNTR_OFFSETOF(T, member), sizeof(std::declval<T&>().member),     \
        alignof(decltype(std::declval<T&>().member))                          \
  }

struct Record {
  // The type's name on the device, which is pasted into the sizeof and offset expressions.
  const char* name;
  std::uint64_t size;
  // Written by hand, unlike size, which the host compiler supplies. A change to a shared record
  // therefore fails until someone confirms the new size here.
  std::uint64_t expected_size;
  std::vector<Field> fields;  // every member
  const char* source = "";    // device text declaring the record, when no shared header does
};

using Gamma = VNTR_GammaParameters;
using Log = VNTR_LogParameters;
using Patch = patch_params_t;
using Probe = VNTR_ProbeRecord;
using Header = VNTR_TextureHeader;
using Overscan = overscan_params_t;
using Head = VNTR_ColorHeadParameters;
using Compression = VNTR_FilmCompressionFrame;
using Boost = VNTR_SourceBoostFrame;
using GrainHeight = VNTR_GrainHeight;
using Grain = VNTR_GrainFrame;

const std::vector<Record>& records() {
  // Built once, on first use. A member added to a shared record needs its FIELD here and a new
  // expected size, or ListsNameEveryMember fails.
  static const std::vector<Record> list = {
      {"VNTR_GammaParameters", sizeof(Gamma), 28,
       {FIELD(Gamma, enabled), FIELD(Gamma, base), FIELD(Gamma, lin_side_break),
        FIELD(Gamma, lin_side_coeff), FIELD(Gamma, lin_side_offset), FIELD(Gamma, lin_side_slope),
        FIELD(Gamma, gamma_side_break)}},
      {"VNTR_LogParameters", sizeof(Log), 44,
       {FIELD(Log, enabled), FIELD(Log, base), FIELD(Log, log_side_slope),
        FIELD(Log, log_side_offset), FIELD(Log, lin_side_slope), FIELD(Log, lin_side_offset),
        FIELD(Log, lin_side_break), FIELD(Log, log_side_break), FIELD(Log, linear_slope),
        FIELD(Log, linear_offset), FIELD(Log, log2_base)}},
      {"patch_params_t", sizeof(Patch), 88,
       {FIELD(Patch, position), FIELD(Patch, scale), FIELD(Patch, viewport_scale),
        FIELD(Patch, angle), FIELD(Patch, warp), FIELD(Patch, opacity), FIELD(Patch, chromaticity),
        FIELD(Patch, flip_vertical), FIELD(Patch, flip_horizontal), FIELD(Patch, inverse),
        FIELD(Patch, overlay), FIELD(Patch, mask_mode)}},
      {"VNTR_TextureHeader", sizeof(Header), 64,
       {FIELD(Header, width), FIELD(Header, height), FIELD(Header, depth), FIELD(Header, pitch),
        FIELD(Header, slice), FIELD(Header, format), FIELD(Header, channels),
        FIELD(Header, reserved)}},
      {"overscan_params_t", sizeof(Overscan), 72,
       {FIELD(Overscan, gate.l_offset), FIELD(Overscan, gate.r_offset),
        FIELD(Overscan, gate.t_offset), FIELD(Overscan, gate.b_offset),
        FIELD(Overscan, perforation.l_offset), FIELD(Overscan, perforation.r_offset),
        FIELD(Overscan, perforation.left_opacity), FIELD(Overscan, perforation.right_opacity),
        FIELD(Overscan, perforation.exposure), FIELD(Overscan, perforation.pad),
        FIELD(Overscan, opacity)}},
      {"VNTR_ColorHeadParameters", sizeof(Head), 176,
       {FIELD(Head, filtration), FIELD(Head, tone_shift), FIELD(Head, preserve_exposure), FIELD(Head, opacity),
        FIELD(Head, colour_blend), FIELD(Head, zones)}},
      {"VNTR_FilmCompressionFrame", sizeof(Compression), 36,
       {FIELD(Compression, exponent), FIELD(Compression, white), FIELD(Compression, preserve_saturation),
        FIELD(Compression, threshold), FIELD(Compression, width), FIELD(Compression, darkening),
        FIELD(Compression, join), FIELD(Compression, join_luma), FIELD(Compression, fall)}},
      {"VNTR_SourceBoostFrame", sizeof(Boost), 40,
       {FIELD(Boost, scale), FIELD(Boost, develop), FIELD(Boost, gain), FIELD(Boost, steepness),
        FIELD(Boost, centre), FIELD(Boost, low), FIELD(Boost, span), FIELD(Boost, gain_color),
        FIELD(Boost, boost), FIELD(Boost, boost_norm)}},
      {"VNTR_GrainHeight", sizeof(GrainHeight), 20,
       {FIELD(GrainHeight, hash0), FIELD(GrainHeight, hash1), FIELD(GrainHeight, dz0), FIELD(GrainHeight, dz1),
        FIELD(GrainHeight, fade)}},
      {"VNTR_GrainFrame", sizeof(Grain), 144,
       {FIELD(Grain, cos_rotation), FIELD(Grain, sin_rotation), FIELD(Grain, inv_scale), FIELD(Grain, frequency),
        FIELD(Grain, heights), FIELD(Grain, colored), FIELD(Grain, color)}},
      {"VNTR_ProbeRecord", sizeof(Probe), 64,
       {FIELD(Probe, enabled), FIELD(Probe, colour), FIELD(Probe, inverse), FIELD(Probe, offset),
        FIELD(Probe, mode)},
       VNTR_EXPAND_TEXT(VNTR_PROBE_RECORD)},
  };
  return list;
}

std::uint64_t align_up(std::uint64_t offset, std::uint64_t alignment) {
  // Rounds up to the next multiple and leaves multiples as they are: 4 at alignment 16 gives 19 /
  // 16 * 16 = 16, and 16 gives 31 / 16 * 16 = 16. The alignment must not be zero.
  return (offset + alignment - 1) / alignment * alignment;
}

// The listed members, placed one after another by the C layout rules, give every listed
// offset and the record's size: a member left out of a list shows as a wrong offset.
TEST(RecordLayout, ListsNameEveryMember) {
  for (const Record& record : records()) {
    SCOPED_TRACE(record.name);
    EXPECT_EQ(record.size, record.expected_size);
    // A sorted copy, so the lists may name the members in any order while the walk below goes
    // through them by offset.
    std::vector<Field> fields = record.fields;
    std::sort(fields.begin(), fields.end(),
              [](const Field& a, const Field& b) { return a.offset < b.offset; });
    std::uint64_t end = 0;
    std::uint64_t alignment = 1;
    for (const Field& field : fields) {
      // The next member must start at the first fitting place after the one before. If offset were
      // missing from the probe's list, mode would be expected at 36, where inverse ends, but it
      // sits at 48.
      EXPECT_EQ(field.offset, align_up(end, field.alignment)) << field.name;
      // Goes on from the real offset and not the expected one, so a single gap is not reported
      // again for each member after it.
      end = field.offset + field.size;
      // A struct is aligned as strictly as its strictest member, which decides the padding at its
      // end.
      alignment = std::max(alignment, field.alignment);
    }
    // Covers the end of the record. The last member of the probe ends at 52, and with the
    // alignment of 16 that colour brings, the size is 64. A member missing from the end of a list
    // shows here when it reaches past that padding.
    EXPECT_EQ(record.size, align_up(end, alignment));
  }
}

TEST(RecordLayout, DeviceRecordsMatchTheHostRecords) {
  for (const Record& record : records()) {
    SCOPED_TRACE(record.name);
    const std::string type = record.name;
    // The two lists grow in step: the device's answer to each expression is compared with the host
    // value at the same index. An entry added to one needs its partner in the other.
    std::vector<std::string> expressions = {"sizeof(" + type + ")"};
    std::vector<std::uint64_t> host = {record.size};
    for (const Field& field : record.fields) {
      const std::string member = field.name;
      expressions.push_back("VNTR_OFFSETOF(" + type + ", " + member + ")");
      // The null pointer is never followed, because sizeof looks only at the type of its operand.
      expressions.push_back("sizeof(((" + type + "*)0)->" + member + ")");
      host.push_back(field.offset);
      host.push_back(field.size);
    }
    // One query for each record covers its size and all its members. The source is empty for
    // records that the shared headers declare, and only the probe brings its own text.
    EXPECT_EQ(device_values(testing::queue(), expressions, record.source), host);
  }
}

// These types are also passed as arguments of their own, outside any record, so their sizes are
// compared directly. The enumeration is included because its size is the compiler's choice on each
// side.
TEST(RecordLayout, ScalarAndVectorArgumentsMatch) {
  EXPECT_EQ(device_values(testing::queue(), {"sizeof(VNTR_TransformDirection)",
                                                 "sizeof(vntr_bool)", "sizeof(vntr_float2)",
                                                 "sizeof(vntr_float4)"}),
            (std::vector<std::uint64_t>{sizeof(VNTR_TransformDirection), sizeof(vntr_bool),
                                        sizeof(vntr_float2), sizeof(vntr_float4)}));
}

}  // namespace
}  // namespace vantrell::opencl
