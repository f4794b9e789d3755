/* GPU render extensions: OpenCL, CUDA and Metal properties of hosts, effects and render arguments. */
#ifndef VANTRELL_OFX_GPU_RENDER_H
#define VANTRELL_OFX_GPU_RENDER_H

#ifdef __cplusplus
extern "C" {
#endif

/* Host and effect: "false", "true" or "needed". */
#define kOfxImageEffectPropOpenCLRenderSupported "OfxImageEffectPropOpenCLRenderSupported"
#define kOfxImageEffectPropCudaRenderSupported "OfxImageEffectPropCudaRenderSupported"
#define kOfxImageEffectPropCudaStreamSupported "OfxImageEffectPropCudaStreamSupported"
#define kOfxImageEffectPropMetalRenderSupported "OfxImageEffectPropMetalRenderSupported"

/* Render arguments: an int switch and the host's queue or stream (a pointer). With OpenCL
   enabled, each image's kOfxImagePropData holds a cl_mem buffer. */
#define kOfxImageEffectPropOpenCLEnabled "OfxImageEffectPropOpenCLEnabled"
#define kOfxImageEffectPropOpenCLCommandQueue "OfxImageEffectPropOpenCLCommandQueue"
#define kOfxImageEffectPropCudaEnabled "OfxImageEffectPropCudaEnabled"
#define kOfxImageEffectPropCudaStream "OfxImageEffectPropCudaStream"
#define kOfxImageEffectPropMetalEnabled "OfxImageEffectPropMetalEnabled"
#define kOfxImageEffectPropMetalCommandQueue "OfxImageEffectPropMetalCommandQueue"

/* Effect: "true" when the result of a pixel depends on that pixel alone, else "false". */
#define kOfxImageEffectPropNoSpatialAwareness "OfxImageEffectPropNoSpatialAwareness"

#ifdef __cplusplus
}
#endif

#endif
