#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/profile_files/profile_document.h"

namespace vantrell::profile_files {

// The property's text; nothing when it is absent.
std::optional<std::string> find_property(const XmpProperties& properties, std::string_view name);

// Typed values of properties; the fall-back when the property is absent or does not parse.
std::string text_property(const XmpProperties& properties, std::string_view name);
std::int32_t int_property(const XmpProperties& properties, std::string_view name, std::int32_t fallback);
float float_property(const XmpProperties& properties, std::string_view name, float fallback);
std::int64_t time_property(const XmpProperties& properties, std::string_view name, std::int64_t fallback);
// Flags are true only when their text is "True".
bool flag_property(const XmpProperties& properties, std::string_view name);

// A whole decimal integer (optional sign, no other characters) within the type's range;
// nothing otherwise.
std::optional<std::int64_t> parse_integer(std::string_view text);
std::optional<std::int32_t> parse_int32(std::string_view text);
// A finite decimal number such as "1", "0.75" or "-2e-1"; nothing otherwise (also nan, inf).
std::optional<float> parse_float(std::string_view text);
// A UTC time "YYYY-MM-DDThh:mm:ssZ" (the "Z" may be left out) as seconds since 1970: every
// field exactly its digits, a real calendar date, seconds 00 to 59; nothing otherwise.
std::optional<std::int64_t> parse_utc_time(std::string_view text);
// The same form of a time, the year in four digits at least.
std::string format_utc_time(std::int64_t seconds);

}  // namespace vantrell::profile_files
