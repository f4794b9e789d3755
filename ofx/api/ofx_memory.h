/* The memory suite: host-managed allocations. */
#ifndef VANTRELL_OFX_MEMORY_H
#define VANTRELL_OFX_MEMORY_H

#include "ofx/api/ofx_core.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kOfxMemorySuite "OfxMemorySuite"

typedef struct OfxMemorySuiteV1 {
  /* The block comes back through allocatedData, and it must go back through memoryFree, not free()
     or delete, because the host owns the allocator. */
  OfxStatus (*memoryAlloc)(void* handle, size_t nBytes, void** allocatedData);
  OfxStatus (*memoryFree)(void* allocatedData);
} OfxMemorySuiteV1;

#ifdef __cplusplus
}
#endif

#endif
