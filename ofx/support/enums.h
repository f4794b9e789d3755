#pragma once

#include <string>

namespace OFX {

enum ContextEnum {
  eContextNone,
  eContextGenerator,
  eContextFilter,
  eContextTransition,
  eContextPaint,
  eContextGeneral,
  eContextRetimer,
};

// In this order, so the numbers are those render logs print.
enum BitDepthEnum { eBitDepthNone, eBitDepthUByte, eBitDepthUShort, eBitDepthHalf, eBitDepthFloat, eBitDepthCustom };

enum PixelComponentEnum {
  ePixelComponentNone,
  ePixelComponentRGBA,
  ePixelComponentRGB,
  ePixelComponentAlpha,
  ePixelComponentCustom,
};

enum RenderSafetyEnum { eRenderUnsafe, eRenderInstanceSafe, eRenderFullySafe };

// OFX property values and back; a value outside the standard set maps to None (contexts)
// or Custom (depths, components).
const char* contextName(ContextEnum context);
ContextEnum contextFromName(const std::string& name);
const char* bitDepthName(BitDepthEnum depth);
BitDepthEnum bitDepthFromName(const std::string& name);
const char* pixelComponentName(PixelComponentEnum components);
PixelComponentEnum pixelComponentFromName(const std::string& name);

}  // namespace OFX
