/*
 * Declares the film compression tool as one constant table, with four sliders and a switch bound
 * to fields of the State. There is no logic here: the accessors tell the table's user which field
 * a row belongs to.
 */
#include "ofx/contexts/film_compression_context.h"

namespace vantrell::ofx {
namespace {

// The single-precision tenth, widened.
constexpr double kTenth = static_cast<double>(0.1f);

// Widening 0.1f gives about 0.1000000015, so these increments are not the same double as a plain
// 0.1 literal.
const ParamTable kFilmCompression{
    Group{"filmCompressionGroup", {"Film Compression", "Film Compression", "Processing Film Compression"},
          "Film Compression", false},
    {Slider{"compressionLevel", "Impact", "Impact", [](State& s) -> auto& { return s.film_compression.impact; },
            {.increment = kTenth}},
     Slider{"compressionWhitePoint", "White Point", "White Point",
            [](State& s) -> auto& { return s.film_compression.white_point; }, {.increment = kTenth}},
     Slider{"compressionToneRange", "Tonal Range", "Tonal Range",
            [](State& s) -> auto& { return s.film_compression.range; }, {.increment = kTenth}},
     Slider{"compressionPreserveSaturation", "Color Density", "Color Density",
            [](State& s) -> auto& { return s.film_compression.color_density; }, {.increment = kTenth}},
     Enabled{"filmCompressionGroupEnabled", 0x40000, [](State& s) -> auto& { return s.film_compression.enabled; },
             {.rule = EnabledDefault::FlagOnly, .missing = Missing::WriteFalse}}}};

}  // namespace

// The table has static storage duration, so the reference outlives any context that keeps it.
const ParamTable& film_compression_table() { return kFilmCompression; }

}  // namespace vantrell::ofx
