/*
 * Translates between this layer's enums and the OFX string constants. Each enum has one table, and
 * two shared templates search it, one by value and one by text. The public functions only choose
 * the table and the fallback for a name that has no row.
 */
#include "ofx/support/enums.h"

#include <array>
#include <utility>

#include "ofx/api/ofx_image_effect.h"

namespace OFX {
namespace {

// A value without a row, such as eBitDepthCustom, gives an empty string rather than null.
template <class Enum, size_t N>
const char* nameOf(const std::array<std::pair<Enum, const char*>, N>& table, Enum value) {
  for (const auto& [entry, name] : table) {
    if (entry == value) return name;
  }
  return "";
}

// Compares the whole text, case included, and returns `other` when no row matches.
template <class Enum, size_t N>
Enum valueOf(const std::array<std::pair<Enum, const char*>, N>& table, const std::string& name, Enum other) {
  for (const auto& [entry, text] : table) {
    if (name == text) return entry;
  }
  return other;
}

// eContextNone has no row, so contextFromName returns it only as the fallback.
constexpr std::array<std::pair<ContextEnum, const char*>, 6> kContexts{{
    {eContextGenerator, kOfxImageEffectContextGenerator},
    {eContextFilter, kOfxImageEffectContextFilter},
    {eContextTransition, kOfxImageEffectContextTransition},
    {eContextPaint, kOfxImageEffectContextPaint},
    {eContextGeneral, kOfxImageEffectContextGeneral},
    {eContextRetimer, kOfxImageEffectContextRetimer},
}};

// Keep the declared size equal to the number of rows: a larger one would add rows with null text,
// which valueOf would then compare with a string.
constexpr std::array<std::pair<BitDepthEnum, const char*>, 5> kDepths{{
    {eBitDepthNone, kOfxBitDepthNone},
    {eBitDepthUByte, kOfxBitDepthByte},
    {eBitDepthUShort, kOfxBitDepthShort},
    {eBitDepthHalf, kOfxBitDepthHalf},
    {eBitDepthFloat, kOfxBitDepthFloat},
}};

constexpr std::array<std::pair<PixelComponentEnum, const char*>, 4> kComponents{{
    {ePixelComponentNone, kOfxImageComponentNone},
    {ePixelComponentRGBA, kOfxImageComponentRGBA},
    {ePixelComponentRGB, kOfxImageComponentRGB},
    {ePixelComponentAlpha, kOfxImageComponentAlpha},
}};

}  // namespace

const char* contextName(ContextEnum context) { return nameOf(kContexts, context); }
ContextEnum contextFromName(const std::string& name) { return valueOf(kContexts, name, eContextNone); }
const char* bitDepthName(BitDepthEnum depth) { return nameOf(kDepths, depth); }
BitDepthEnum bitDepthFromName(const std::string& name) { return valueOf(kDepths, name, eBitDepthCustom); }
const char* pixelComponentName(PixelComponentEnum components) { return nameOf(kComponents, components); }
PixelComponentEnum pixelComponentFromName(const std::string& name) {
  return valueOf(kComponents, name, ePixelComponentCustom);
}

}  // namespace OFX
