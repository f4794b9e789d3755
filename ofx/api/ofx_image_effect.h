/* The image-effect API: handles, actions, contexts, properties and the image-effect suite. */
#ifndef VANTRELL_OFX_IMAGE_EFFECT_H
#define VANTRELL_OFX_IMAGE_EFFECT_H

#include "ofx/api/ofx_core.h"
#include "ofx/api/ofx_param.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The same handle type stands for an effect's descriptor while it is being described and for a
   live instance afterwards. */
typedef struct OfxImageEffectStruct* OfxImageEffectHandle;
typedef struct OfxImageClipStruct* OfxImageClipHandle;
typedef struct OfxImageMemoryStruct* OfxImageMemoryHandle;

/* The string ends in "API" while the macro ends in "Api"; hosts compare the string, so its
   spelling must stay. */
#define kOfxImageEffectPluginApi "OfxImageEffectPluginAPI"
#define kOfxImageEffectPluginApiVersion 1
/* Passed to fetchSuite with version 1 to get an OfxImageEffectSuiteV1. */
#define kOfxImageEffectSuite "OfxImageEffectSuite"

/* Property set types (values of kOfxPropType). */
#define kOfxTypeImageEffectHost "OfxTypeImageEffectHost"
#define kOfxTypeImageEffect "OfxTypeImageEffect"
#define kOfxTypeImageEffectInstance "OfxTypeImageEffectInstance"
#define kOfxTypeClip "OfxTypeClip"
#define kOfxTypeImage "OfxTypeImage"

/* Actions. */
#define kOfxImageEffectActionGetRegionOfDefinition "OfxImageEffectActionGetRegionOfDefinition"
/* Asks which part of each input is needed for a given output region. An effect that reads
   neighbours must enlarge it: a blur reaching 5 pixels needs 5 more on every side. */
#define kOfxImageEffectActionGetRegionsOfInterest "OfxImageEffectActionGetRegionsOfInterest"
#define kOfxImageEffectActionGetTimeDomain "OfxImageEffectActionGetTimeDomain"
#define kOfxImageEffectActionGetFramesNeeded "OfxImageEffectActionGetFramesNeeded"
#define kOfxImageEffectActionGetClipPreferences "OfxImageEffectActionGetClipPreferences"
/* Lets the effect name an input clip to pass through, so the host can skip the render action. */
#define kOfxImageEffectActionIsIdentity "OfxImageEffectActionIsIdentity"
#define kOfxImageEffectActionRender "OfxImageEffectActionRender"
/* Comes before the render actions of a sequence, and the end action after them, so resources for
   the whole run can be set up and released around it. */
#define kOfxImageEffectActionBeginSequenceRender "OfxImageEffectActionBeginSequenceRender"
#define kOfxImageEffectActionEndSequenceRender "OfxImageEffectActionEndSequenceRender"
/* Sent after the general describe action, for a context the effect supports; clips and parameters
   are defined here. */
#define kOfxImageEffectActionDescribeInContext "OfxImageEffectActionDescribeInContext"

/* Contexts. */
#define kOfxImageEffectContextGenerator "OfxImageEffectContextGenerator"
/* A filter has one required input, named "Source", and writes to "Output"; the host finds both by
   these fixed names. */
#define kOfxImageEffectContextFilter "OfxImageEffectContextFilter"
#define kOfxImageEffectContextTransition "OfxImageEffectContextTransition"
#define kOfxImageEffectContextPaint "OfxImageEffectContextPaint"
#define kOfxImageEffectContextGeneral "OfxImageEffectContextGeneral"
#define kOfxImageEffectContextRetimer "OfxImageEffectContextRetimer"

/* Standard clip names. */
#define kOfxImageEffectOutputClipName "Output"
#define kOfxImageEffectSimpleSourceClipName "Source"

/* Host and effect description properties. */
#define kOfxImageEffectPropSupportedContexts "OfxImageEffectPropSupportedContexts"
#define kOfxImageEffectPropPluginHandle "OfxImageEffectPropPluginHandle"
#define kOfxImageEffectHostPropIsBackground "OfxImageEffectHostPropIsBackground"
#define kOfxImageEffectPluginPropSingleInstance "OfxImageEffectPluginPropSingleInstance"
/* Takes one of the three values that follow, and decides how many render actions may run at once. */
#define kOfxImageEffectPluginRenderThreadSafety "OfxImageEffectPluginRenderThreadSafety"
/* Only one render at a time across all instances of the plug-in. */
#define kOfxImageEffectRenderUnsafe "OfxImageEffectRenderUnsafe"
/* One render at a time per instance, though different instances may render together. */
#define kOfxImageEffectRenderInstanceSafe "OfxImageEffectRenderInstanceSafe"
/* Renders may overlap even on one instance, so render code must not change shared instance data
   without a lock. */
#define kOfxImageEffectRenderFullySafe "OfxImageEffectRenderFullySafe"
/* Lets the host split one frame among threads, which then render different windows of the same
   instance. */
#define kOfxImageEffectPluginPropHostFrameThreading "OfxImageEffectPluginPropHostFrameThreading"
/* The string lacks the word "Supports" that the macro has; it must match what hosts look up. */
#define kOfxImageEffectPropSupportsMultipleClipDepths "OfxImageEffectPropMultipleClipDepths"
#define kOfxImageEffectPropSupportsMultipleClipPARs "OfxImageEffectPropSupportsMultipleClipPARs"
#define kOfxImageEffectPropSetableFrameRate "OfxImageEffectPropSetableFrameRate"
#define kOfxImageEffectPropSetableFielding "OfxImageEffectPropSetableFielding"
#define kOfxImageEffectPluginPropFieldRenderTwiceAlways "OfxImageEffectPluginPropFieldRenderTwiceAlways"
#define kOfxImageEffectPropSupportsMultiResolution "OfxImageEffectPropSupportsMultiResolution"
/* With tiles, the render window may be only part of the image, so code must not assume that it
   gets the full frame. */
#define kOfxImageEffectPropSupportsTiles "OfxImageEffectPropSupportsTiles"
/* Must be set for an effect that fetches images at times other than the one being rendered. */
#define kOfxImageEffectPropTemporalClipAccess "OfxImageEffectPropTemporalClipAccess"
#define kOfxImageEffectPropSupportedPixelDepths "OfxImageEffectPropSupportedPixelDepths"
#define kOfxImageEffectPluginPropGrouping "OfxImageEffectPluginPropGrouping"
#define kOfxImageEffectPluginPropOverlayInteractV1 "OfxImageEffectPluginPropOverlayInteractV1"
#define kOfxImageEffectPropSupportsOverlays "OfxImageEffectPropSupportsOverlays"
#define kOfxImageEffectPropSupportedComponents "OfxImageEffectPropSupportedComponents"

/* Instance and action argument properties. */
#define kOfxImageEffectPropContext "OfxImageEffectPropContext"
#define kOfxImageEffectPropPixelDepth "OfxImageEffectPropPixelDepth"
#define kOfxImageEffectPropComponents "OfxImageEffectPropComponents"
#define kOfxImageEffectPropPreMultiplication "OfxImageEffectPropPreMultiplication"
#define kOfxImageEffectPropProjectSize "OfxImageEffectPropProjectSize"
#define kOfxImageEffectPropProjectOffset "OfxImageEffectPropProjectOffset"
#define kOfxImageEffectPropProjectExtent "OfxImageEffectPropProjectExtent"
/* The string has no "Project" in it, unlike the macro. */
#define kOfxImageEffectPropProjectPixelAspectRatio "OfxImageEffectPropPixelAspectRatio"
#define kOfxImageEffectInstancePropEffectDuration "OfxImageEffectInstancePropEffectDuration"
#define kOfxImageEffectInstancePropSequentialRender "OfxImageEffectInstancePropSequentialRender"
#define kOfxImageEffectPropFrameRate "OfxImageEffectPropFrameRate"
#define kOfxImageEffectPropFrameRange "OfxImageEffectPropFrameRange"
#define kOfxImageEffectPropUnmappedFrameRange "OfxImageEffectPropUnmappedFrameRange"
#define kOfxImageEffectPropUnmappedFrameRate "OfxImageEffectPropUnmappedFrameRate"
#define kOfxImageEffectPropFrameStep "OfxImageEffectPropFrameStep"
/* Two doubles, for x and y. At 0.5 a 1920 pixel wide frame is rendered 960 wide, so sizes given in
   full-scale pixels must be scaled too: a radius of 10 becomes 5. */
#define kOfxImageEffectPropRenderScale "OfxImageEffectPropRenderScale"
/* Four ints in pixels at the current render scale, with exclusive upper edges; the render action
   has to fill this area of the output. */
#define kOfxImageEffectPropRenderWindow "OfxImageEffectPropRenderWindow"
#define kOfxImageEffectPropFieldToRender "OfxImageEffectPropFieldToRender"
#define kOfxImageEffectPropRegionOfDefinition "OfxImageEffectPropRegionOfDefinition"
#define kOfxImageEffectPropSequentialRenderStatus "OfxImageEffectPropSequentialRenderStatus"
#define kOfxImageEffectPropInteractiveRenderStatus "OfxImageEffectPropInteractiveRenderStatus"

/* Components. */
#define kOfxImageComponentNone "OfxImageComponentNone"
#define kOfxImageComponentRGBA "OfxImageComponentRGBA"
#define kOfxImageComponentRGB "OfxImageComponentRGB"
#define kOfxImageComponentAlpha "OfxImageComponentAlpha"

/* Pre-multiplication states. */
#define kOfxImageOpaque "OfxImageOpaque"
/* The colour channels are already multiplied by alpha, so colour maths that expects plain values
   has to divide by it first and guard against an alpha of zero. */
#define kOfxImagePreMultiplied "OfxImageAlphaPremultiplied"
#define kOfxImageUnPreMultiplied "OfxImageAlphaUnPremultiplied"

/* Clip properties. */
#define kOfxImageClipPropConnected "OfxImageClipPropConnected"
/* An optional clip may be left unconnected, so check kOfxImageClipPropConnected before fetching
   its image. */
#define kOfxImageClipPropOptional "OfxImageClipPropOptional"
#define kOfxImageClipPropIsMask "OfxImageClipPropIsMask"
#define kOfxImageClipPropFieldExtraction "OfxImageClipPropFieldExtraction"
#define kOfxImageClipPropFieldOrder "OfxImageClipPropFieldOrder"
#define kOfxImageClipPropUnmappedPixelDepth "OfxImageClipPropUnmappedPixelDepth"
#define kOfxImageClipPropUnmappedComponents "OfxImageClipPropUnmappedComponents"
#define kOfxImageClipPropContinuousSamples "OfxImageClipPropContinuousSamples"
/* Non-zero on a clip whose frames are rendered as thumbnails (host extension). */
#define kOfxImageClipPropThumbnail "kOfxImageClipPropThumbnail"

/* Image properties. */
#define kOfxImagePropData "OfxImagePropData"
/* The data pointer addresses pixel (x1, y1) of these bounds, not (0, 0), and the bounds may start
   at negative coordinates. */
#define kOfxImagePropBounds "OfxImagePropBounds"
#define kOfxImagePropRegionOfDefinition "OfxImagePropRegionOfDefinition"
/* The distance between rows may include padding or be negative, so step by it and not by the
   width. For float RGBA in host memory, pixel (x, y) lies at data + (y - y1) * rowBytes + (x - x1)
   * 16. */
#define kOfxImagePropRowBytes "OfxImagePropRowBytes"
#define kOfxImagePropField "OfxImagePropField"
#define kOfxImagePropPixelAspectRatio "OfxImagePropPixelAspectRatio"
/* Identifies the image's content, which makes it usable as a cache key. */
#define kOfxImagePropUniqueIdentifier "OfxImagePropUniqueIdentifier"

/* Fields. */
#define kOfxImageFieldNone "OfxFieldNone"
/* The field strings begin with "OfxField", without the "Image" of the macros. */
#define kOfxImageFieldBoth "OfxFieldBoth"
#define kOfxImageFieldLower "OfxFieldLower"
#define kOfxImageFieldUpper "OfxFieldUpper"
#define kOfxImageFieldSingle "OfxFieldSingle"
#define kOfxImageFieldDoubled "OfxFieldDoubled"

/* Effect-specific status. */
#define kOfxStatErrImageFormat ((int)1000)

/* The host fills this table, and calls go by a member's position, so members must not be
   reordered, removed or inserted. */
typedef struct OfxImageEffectSuiteV1 {
  OfxStatus (*getPropertySet)(OfxImageEffectHandle imageEffect, OfxPropertySetHandle* propHandle);
  OfxStatus (*getParamSet)(OfxImageEffectHandle imageEffect, OfxParamSetHandle* paramSet);
  /* Valid only while the effect is being described in a context; the property set it gives back
     takes the clip's supported components and other settings. */
  OfxStatus (*clipDefine)(OfxImageEffectHandle imageEffect, const char* name, OfxPropertySetHandle* propertySet);
  /* Used on an instance, with a name given earlier to clipDefine. The propertySet argument may be
     null when only the clip is wanted. */
  OfxStatus (*clipGetHandle)(OfxImageEffectHandle imageEffect, const char* name, OfxImageClipHandle* clip,
                             OfxPropertySetHandle* propertySet);
  OfxStatus (*clipGetPropertySet)(OfxImageClipHandle clip, OfxPropertySetHandle* propHandle);
  /* Each image fetched with success must be handed to clipReleaseImage once, on error paths too. A
     null region leaves the choice of area to the host. */
  OfxStatus (*clipGetImage)(OfxImageClipHandle clip, OfxTime time, const OfxRectD* region,
                            OfxPropertySetHandle* imageHandle);
  /* The image's data pointer must not be used after this call. */
  OfxStatus (*clipReleaseImage)(OfxPropertySetHandle imageHandle);
  OfxStatus (*clipGetRegionOfDefinition)(OfxImageClipHandle clip, OfxTime time, OfxRectD* bounds);
  /* Non-zero means the host wants rendering to stop; long loops should poll it and return early. */
  int (*abort)(OfxImageEffectHandle imageEffect);
  /* Gives a handle, not an address: memory is allocated, locked to get a pointer, unlocked, then
     freed. */
  OfxStatus (*imageMemoryAlloc)(OfxImageEffectHandle instanceHandle, size_t nBytes,
                                OfxImageMemoryHandle* memoryHandle);
  OfxStatus (*imageMemoryFree)(OfxImageMemoryHandle memoryHandle);
  /* The pointer holds only until the matching unlock; lock again to get a current one. */
  OfxStatus (*imageMemoryLock)(OfxImageMemoryHandle memoryHandle, void** returnedPtr);
  OfxStatus (*imageMemoryUnlock)(OfxImageMemoryHandle memoryHandle);
} OfxImageEffectSuiteV1;

#ifdef __cplusplus
}
#endif

#endif
