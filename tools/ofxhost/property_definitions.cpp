/*
 * Gives the property sets of the host, effects, clips, images, parameters and interacts their
 * starting properties and values. `define` introduces a property with its default and `set_value`
 * changes one that is already there, so the shared helpers have to run before the values that
 * override theirs. Several properties are defined only on request or for certain parameter types,
 * so a set may lack a property altogether instead of holding a neutral value for it.
 */
#include "tools/ofxhost/property_definitions.h"

#include <cfloat>
#include <climits>

namespace vantrell::ofxhost {
namespace {

// All three labels start out the same: clips and parameters pass their name, effects an empty
// string.
void define_labels(PropertySet& set, const std::string& label) {
  set.define(kOfxPropLabel, Texts{label});
  set.define(kOfxPropShortLabel, Texts{label});
  set.define(kOfxPropLongLabel, Texts{label});
}

// These properties hold the texts "true" and "false", not the integers 0 and 1 that most switches
// here use.
void define_gpu_support(PropertySet& set) {
  for (const char* name : {kOfxImageEffectPropOpenCLRenderSupported, kOfxImageEffectPropCudaRenderSupported,
                           kOfxImageEffectPropCudaStreamSupported, kOfxImageEffectPropMetalRenderSupported}) {
    set.define(name, Texts{"false"});
  }
}

// Properties a host and an effect both describe; `hints` adds the optional ones.
void define_capabilities(PropertySet& set, bool hints) {
  set.define(kOfxImageEffectPropSupportsMultiResolution, Ints{1});
  set.define(kOfxImageEffectPropSupportsTiles, Ints{1});
  set.define(kOfxImageEffectPropTemporalClipAccess, Ints{0});
  // Both lists start empty and of variable length: define_host_properties fills them for the host,
  // while an effect's stay empty until something sets them.
  set.define(kOfxImageEffectPropSupportedPixelDepths, Texts{}, kVariableDimension);
  set.define(kOfxImageEffectPropSupportedContexts, Texts{}, kVariableDimension);
  set.define(kOfxImageEffectPropSupportsMultipleClipDepths, Ints{0});
  // Without hints the set has no clip aspect ratio or GPU properties at all, which differs from
  // having them with the value 0 or "false".
  if (!hints) return;
  set.define(kOfxImageEffectPropSupportsMultipleClipPARs, Ints{0});
  define_gpu_support(set);
}

}  // namespace

// Describes the host as an interactive one with overlays. Name, label, version and string choice
// support come from the configuration; the rest is fixed here.
void define_host_properties(PropertySet& set, const HostConfig& config) {
  set.define(kOfxPropType, Texts{kOfxTypeImageEffectHost});
  set.define(kOfxPropName, Texts{config.name});
  set.define(kOfxPropLabel, Texts{config.label});
  set.define(kOfxPropVersion, Ints(config.version), kVariableDimension);
  set.define(kOfxPropVersionLabel, Texts{config.version_label});
  // Major then minor number, so this announces API 1.4.
  set.define(kOfxPropAPIVersion, Ints{1, 4}, kVariableDimension);
  set.define(kOfxImageEffectHostPropIsBackground, Ints{0});
  set.define(kOfxImageEffectPropSupportsOverlays, Ints{1});
  // The host defines the optional properties whatever the configuration says about descriptor
  // hints; those hints only concern effects.
  define_capabilities(set, true);
  // Replaces the 1 that define_capabilities has just defined, so the host reports no tile support
  // while effects and clips keep 1 as their default. This has to stay after that call, as do the
  // overrides below it.
  set.set_value(kOfxImageEffectPropSupportsTiles, Ints{0});
  set.set_value(kOfxImageEffectPropSupportedPixelDepths,
                Texts{kOfxBitDepthFloat, kOfxBitDepthShort, kOfxBitDepthByte});
  set.set_value(kOfxImageEffectPropSupportedContexts,
                Texts{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral});
  // Only OpenCL is turned on; the CUDA and Metal entries keep the "false" from define_gpu_support.
  set.set_value(kOfxImageEffectPropOpenCLRenderSupported, Texts{"true"});
  set.define(kOfxImageEffectPropSupportedComponents,
             Texts{kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha}, kVariableDimension);
  set.define(kOfxImageEffectPropSetableFrameRate, Ints{0});
  set.define(kOfxImageEffectPropSetableFielding, Ints{0});
  set.define(kOfxImageEffectInstancePropSequentialRender, Ints{0});
  set.define(kOfxParamHostPropSupportsCustomInteract, Ints{0});
  set.define(kOfxParamHostPropSupportsCustomAnimation, Ints{0});
  set.define(kOfxParamHostPropSupportsStringAnimation, Ints{0});
  set.define(kOfxParamHostPropSupportsBooleanAnimation, Ints{1});
  set.define(kOfxParamHostPropSupportsChoiceAnimation, Ints{1});
  set.define(kOfxParamHostPropSupportsStrChoiceAnimation, Ints{0});
  set.define(kOfxParamHostPropSupportsStrChoice, Ints{config.string_choices ? 1 : 0});
  // -1 means that the number of parameters has no limit.
  set.define(kOfxParamHostPropMaxParameters, Ints{-1});
  set.define(kOfxParamHostPropMaxPages, Ints{1});
  set.define(kOfxParamHostPropPageRowColumnCount, Ints{0, 0});
  set.define(kOfxPropHostOSHandle, Pointers{nullptr});
}

// Defines what an effect descriptor holds before the plug-in describes itself. With `hints` false,
// the optional capabilities and the two properties at the end are left out, so a plug-in that
// touches them meets a host that does not know them.
void define_effect_properties(PropertySet& set, bool hints) {
  set.define(kOfxPropType, Texts{kOfxTypeImageEffect});
  define_labels(set, "");
  set.define(kOfxPropVersion, Ints{}, kVariableDimension);
  set.define(kOfxPropVersionLabel, Texts{""});
  set.define(kOfxPropPluginDescription, Texts{""});
  // Empty only at first: the constructor of Plugin puts the library path here, and
  // describe_in_context copies it on with the other properties.
  set.define(kOfxPluginPropFilePath, Texts{""});
  set.define(kOfxImageEffectPluginPropGrouping, Texts{""});
  set.define(kOfxImageEffectPluginPropSingleInstance, Ints{0});
  // Instance safe means that separate instances may render at the same time, but a single instance
  // gets one render at a time.
  set.define(kOfxImageEffectPluginRenderThreadSafety, Texts{kOfxImageEffectRenderInstanceSafe});
  set.define(kOfxImageEffectPluginPropHostFrameThreading, Ints{1});
  set.define(kOfxImageEffectPluginPropOverlayInteractV1, Pointers{nullptr});
  define_capabilities(set, hints);
  if (!hints) return;
  set.define(kOfxImageEffectPluginPropFieldRenderTwiceAlways, Ints{1});
  set.define(kOfxImageEffectPropNoSpatialAwareness, Texts{"false"});
}

// Turns a set that already has the effect properties into that of an instance. The type is
// therefore changed with set_value, while the properties below it are new to the set.
void define_effect_instance_properties(PropertySet& set, const std::string& context) {
  set.set_value(kOfxPropType, Texts{kOfxTypeImageEffectInstance});
  set.define(kOfxImageEffectPropContext, Texts{context});
  set.define(kOfxPropInstanceData, Pointers{nullptr});
  set.define(kOfxPropIsInteractive, Ints{1});
  // Size and extent agree and the offset is zero, so the project fills its whole 1920 by 1080
  // frame. Whoever changes one of the three should keep them consistent.
  set.define(kOfxImageEffectPropProjectSize, Doubles{1920.0, 1080.0});
  set.define(kOfxImageEffectPropProjectOffset, Doubles{0.0, 0.0});
  set.define(kOfxImageEffectPropProjectExtent, Doubles{1920.0, 1080.0});
  set.define(kOfxImageEffectPropProjectPixelAspectRatio, Doubles{1.0});
  set.define(kOfxImageEffectInstancePropEffectDuration, Doubles{1.0});
  set.define(kOfxImageEffectInstancePropSequentialRender, Ints{0});
  // The same rate that define_clip_properties gives a clip, so effect and clips agree by default.
  set.define(kOfxImageEffectPropFrameRate, Doubles{24.0});
}

// Defines a clip that starts out unconnected, with premultiplied RGBA float pixels. The unmapped
// depth, components, frame range and rate equal the mapped ones, which tells the plug-in that the
// host converts nothing.
void define_clip_properties(PropertySet& set, const std::string& name, bool thumbnail_property) {
  set.define(kOfxPropType, Texts{kOfxTypeClip});
  set.define(kOfxPropName, Texts{name});
  define_labels(set, name);
  set.define(kOfxImageEffectPropSupportedComponents, Texts{}, kVariableDimension);
  set.define(kOfxImageEffectPropTemporalClipAccess, Ints{0});
  set.define(kOfxImageClipPropOptional, Ints{0});
  set.define(kOfxImageClipPropFieldExtraction, Texts{kOfxImageFieldDoubled});
  set.define(kOfxImageClipPropIsMask, Ints{0});
  set.define(kOfxImageEffectPropSupportsTiles, Ints{1});
  set.define(kOfxImageEffectPropPixelDepth, Texts{kOfxBitDepthFloat});
  set.define(kOfxImageEffectPropComponents, Texts{kOfxImageComponentRGBA});
  set.define(kOfxImageClipPropUnmappedPixelDepth, Texts{kOfxBitDepthFloat});
  set.define(kOfxImageClipPropUnmappedComponents, Texts{kOfxImageComponentRGBA});
  set.define(kOfxImageEffectPropPreMultiplication, Texts{kOfxImagePreMultiplied});
  set.define(kOfxImagePropPixelAspectRatio, Doubles{1.0});
  set.define(kOfxImageEffectPropFrameRate, Doubles{24.0});
  // First and last frame are both 0, which is a range of one frame.
  set.define(kOfxImageEffectPropFrameRange, Doubles{0.0, 0.0});
  set.define(kOfxImageEffectPropUnmappedFrameRange, Doubles{0.0, 0.0});
  set.define(kOfxImageEffectPropUnmappedFrameRate, Doubles{24.0});
  set.define(kOfxImageClipPropFieldOrder, Texts{kOfxImageFieldNone});
  set.define(kOfxImageClipPropConnected, Ints{0});
  set.define(kOfxImageClipPropContinuousSamples, Ints{0});
  // The property is missing unless asked for, so a plug-in can be run against clips with and
  // without it.
  if (thumbnail_property) set.define(kOfxImageClipPropThumbnail, Ints{0});
}

// Describes an image that has no pixels yet: null data, zero row bytes, and bounds whose corners
// coincide. Data, bounds and row bytes have to be set together before a plug-in reads the image,
// since it finds its pixels from all three.
void define_image_properties(PropertySet& set) {
  set.define(kOfxPropType, Texts{kOfxTypeImage});
  set.define(kOfxImageEffectPropPixelDepth, Texts{kOfxBitDepthFloat});
  set.define(kOfxImageEffectPropComponents, Texts{kOfxImageComponentRGBA});
  set.define(kOfxImageEffectPropPreMultiplication, Texts{kOfxImagePreMultiplied});
  set.define(kOfxImageEffectPropRenderScale, Doubles{1.0, 1.0});
  set.define(kOfxImagePropPixelAspectRatio, Doubles{1.0});
  set.define(kOfxImagePropData, Pointers{nullptr});
  set.define(kOfxImagePropBounds, Ints{0, 0, 0, 0});
  set.define(kOfxImagePropRegionOfDefinition, Ints{0, 0, 0, 0});
  set.define(kOfxImagePropRowBytes, Ints{0});
  set.define(kOfxImagePropField, Texts{kOfxImageFieldNone});
  set.define(kOfxImagePropUniqueIdentifier, Texts{""});
}

void define_param_set_properties(PropertySet& set) { set.define(kOfxPropParamSetNeedsSyncing, Ints{0}); }

// Builds the set in layers: properties common to all parameters, then those of a few types without
// regard to their value, then those of parameters that hold a value, and last the ones that depend
// on the kind of value. `kind` gives the value kind and the number of dimensions, and `type` picks
// out the special cases within a kind.
void define_param_properties(PropertySet& set, const std::string& type, const std::string& name,
                             const ParamKind& kind) {
  set.define(kOfxPropType, Texts{kOfxTypeParameter});
  set.define(kOfxPropName, Texts{name});
  define_labels(set, name);
  set.define(kOfxParamPropType, Texts{type});
  set.define(kOfxParamPropScriptName, Texts{name});
  set.define(kOfxParamPropHint, Texts{""});
  set.define(kOfxParamPropSecret, Ints{0});
  set.define(kOfxParamPropEnabled, Ints{1});
  set.define(kOfxParamPropParent, Texts{""});
  set.define(kOfxParamPropDataPtr, Pointers{nullptr});
  set.define(kOfxParamPropCanUndo, Ints{1});
  set.define(kOfxParamPropInteractV1, Pointers{nullptr});

  if (type == kOfxParamTypeGroup) set.define(kOfxParamPropGroupOpen, Ints{1});
  if (type == kOfxParamTypePage) set.define(kOfxParamPropPageChild, Texts{}, kVariableDimension);
  // Off for push buttons, while the value properties further down define 1. For a kind without a
  // value the return below comes first, so this 0 stands.
  if (type == kOfxParamTypePushButton) set.define(kOfxParamPropEvaluateOnChange, Ints{0});
  // Groups of properties such as default, range and animation make no sense without a value, so
  // such a parameter lacks them.
  if (kind.value == ValueKind::None) return;

  const int n = kind.dimensions;
  set.define(kOfxParamPropAnimates, Ints{1});
  set.define(kOfxParamPropIsAnimating, Ints{0});
  set.define(kOfxParamPropIsAutoKeying, Ints{0});
  set.define(kOfxParamPropPersistant, Ints{1});
  set.define(kOfxParamPropEvaluateOnChange, Ints{1});
  set.define(kOfxParamPropPluginMayWrite, Ints{0});
  set.define(kOfxParamPropCacheInvalidation, Texts{kOfxParamInvalidateValueChange});
  switch (kind.value) {
    case ValueKind::Integer:
      // Parentheses matter here and in the ranges below: Ints(n, 0) is n zeros, so three
      // dimensions give {0, 0, 0}, whereas braces would give the two values n and 0.
      set.define(kOfxParamPropDefault, Ints(n, 0));
      // A choice gets an option list, empty until options are added, and a boolean gets neither
      // options nor a range. Other integer types start with the full int range, which amounts to
      // no limit.
      if (type == kOfxParamTypeChoice) {
        set.define(kOfxParamPropChoiceOption, Texts{}, kVariableDimension);
      } else if (type != kOfxParamTypeBoolean) {
        set.define(kOfxParamPropMin, Ints(n, INT_MIN));
        set.define(kOfxParamPropMax, Ints(n, INT_MAX));
        set.define(kOfxParamPropDisplayMin, Ints(n, INT_MIN));
        set.define(kOfxParamPropDisplayMax, Ints(n, INT_MAX));
      }
      break;
    case ValueKind::Double:
      set.define(kOfxParamPropDefault, Doubles(n, 0.0));
      // The lower limit is -DBL_MAX because DBL_MIN is the smallest positive normal double, not
      // the most negative value.
      set.define(kOfxParamPropMin, Doubles(n, -DBL_MAX));
      set.define(kOfxParamPropMax, Doubles(n, DBL_MAX));
      set.define(kOfxParamPropDisplayMin, Doubles(n, -DBL_MAX));
      set.define(kOfxParamPropDisplayMax, Doubles(n, DBL_MAX));
      // Increment and digits are single values shared by all dimensions, unlike the default and
      // the ranges, which have n.
      set.define(kOfxParamPropIncrement, Doubles{1.0});
      set.define(kOfxParamPropDigits, Ints{2});
      // Colours are not positions or times, so they go without a double type, coordinate system
      // and time marker.
      if (type != kOfxParamTypeRGB && type != kOfxParamTypeRGBA) {
        set.define(kOfxParamPropDoubleType, Texts{kOfxParamDoubleTypePlain});
        set.define(kOfxParamPropDefaultCoordinateSystem, Texts{kOfxParamCoordinatesCanonical});
        set.define(kOfxParamPropShowTimeMarker, Ints{0});
      }
      if (type == kOfxParamTypeDouble2D) {
        set.define(kOfxParamPropHasHostOverlayHandle, Ints{0});
        set.define(kOfxParamPropUseHostOverlayHandle, Ints{0});
      }
      break;
    case ValueKind::Text:
      set.define(kOfxParamPropDefault, Texts{""});
      if (type == kOfxParamTypeStrChoice) {
        // Option and enum texts are parallel lists: the entry at an index of one belongs to the
        // entry at the same index of the other.
        set.define(kOfxParamPropChoiceOption, Texts{}, kVariableDimension);
        set.define(kOfxParamPropChoiceEnum, Texts{}, kVariableDimension);
      }
      if (type == kOfxParamTypeString) {
        set.define(kOfxParamPropStringMode, Texts{kOfxParamStringIsSingleLine});
        set.define(kOfxParamPropStringFilePathExists, Ints{1});
      }
      break;
    case ValueKind::None:
      break;
  }
  // One label per dimension, for parameters with several. The first n names are taken, so a 2D
  // parameter gets x and y, RGB gets r, g and b, and RGBA all four. n must not exceed the list,
  // which is 4 for colours and 3 for the rest, or the range would run past its end.
  if (n > 1) {
    const Texts labels = type == kOfxParamTypeRGB || type == kOfxParamTypeRGBA ? Texts{"r", "g", "b", "a"}
                                                                               : Texts{"x", "y", "z"};
    set.define(kOfxParamPropDimensionLabel, Texts(labels.begin(), labels.begin() + n));
  }
}

// Keeps only the pointer to the effect instance, which the plug-in reads back to get from the
// interact to its effect. The viewport size and pixel scale are starting values: 1920 by 1080 at
// one canonical unit per pixel.
void define_interact_properties(PropertySet& set, void* effect_instance) {
  set.define(kOfxPropEffectInstance, Pointers{effect_instance});
  set.define(kOfxPropInstanceData, Pointers{nullptr});
  set.define(kOfxInteractPropPixelScale, Doubles{1.0, 1.0});
  set.define(kOfxInteractPropBackgroundColour, Doubles{0.0, 0.0, 0.0});
  set.define(kOfxInteractPropSuggestedColour, Doubles{1.0, 1.0, 1.0});
  set.define(kOfxInteractPropViewportSize, Doubles{1920.0, 1080.0});
  set.define(kOfxInteractPropHasAlpha, Ints{0});
  set.define(kOfxInteractPropBitDepth, Ints{8});
  set.define(kOfxInteractPropSlaveToParam, Texts{}, kVariableDimension);
}

}  // namespace vantrell::ofxhost
