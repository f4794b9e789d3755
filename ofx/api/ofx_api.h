/* Every part of the OFX image-effect API this project uses. */
#ifndef VANTRELL_OFX_API_H
#define VANTRELL_OFX_API_H

#include "ofx/api/ofx_core.h"
#include "ofx/api/ofx_gpu_render.h"
#include "ofx/api/ofx_image_effect.h"
#include "ofx/api/ofx_interact.h"
#include "ofx/api/ofx_memory.h"
#include "ofx/api/ofx_message.h"
#include "ofx/api/ofx_multithread.h"
#include "ofx/api/ofx_param.h"
#include "ofx/api/ofx_property.h"

#endif
