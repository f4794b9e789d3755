#pragma once

#include "portable.h"

// A texture stored as a buffer: this header, then the texels at byte kVntrTextureDataOffset,
// row after row (`pitch` texels apart) and slice after slice (`slice` texels apart).
typedef struct VNTR_TextureHeader {
  vntr_int width;
  vntr_int height;
  vntr_int depth;
  vntr_int pitch;
  vntr_int slice;
  vntr_int format;  // a kVntrTexel* code
  vntr_int channels;  // 1 (R) or 4 (RGBA)
  vntr_int reserved[9];
} VNTR_TextureHeader;

// Bytes before the first texel (the header, padded to a float16), and the texel formats:
// 32-bit float, half float, normalised 8- and 16-bit, unsigned 32-bit.
enum {
  kVntrTextureDataOffset = 64,
  kVntrTexelFloat = 0,
  kVntrTexelHalf = 1,
  kVntrTexelUnorm8 = 2,
  kVntrTexelUnorm16 = 3,
  kVntrTexelUInt32 = 4,
};
