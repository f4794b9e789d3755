#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <cereal/archives/json.hpp>

#include "state/serial.h"

namespace vantrell::states {

// The document's archive options: up to 324 decimal places, four spaces of indentation.
cereal::JSONOutputArchive::Options document_options();

// A double as the document writes it: the shortest decimal that reads back as the double, the
// closest of those when several have that length. Whole numbers keep ".0"; plain notation for
// magnitudes from 1e-6 to below 1e21, otherwise digits, 'e' and the bare exponent
// (1.0000000116860974e-7). Zero is 0.0 or -0.0; NaN, Infinity and -Infinity as such.
std::string double_text(double value);

// Writes one archive made with the document's options, filled by `write`, to `stream`. The archive
// starts with no class version written, so the first object of each versioned type carries it.
// The archive writes floats with RapidJSON's Grisu2, whose digits are not always the closest
// shortest ones; every number with a fraction or exponent is rewritten with double_text. When
// `write` throws, the cut-off text (its innermost open object closed) goes to the stream and the
// exception passes on.
void write_json(std::ostream& stream, const std::function<void(OutputArchive&)>& write);

// The text write_json produces.
std::string json_text(const std::function<void(OutputArchive&)>& write);

// One value under `name`, the only member of the root object.
template <class T>
std::string json_text(std::string_view name, const T& value) {
  return json_text([&](OutputArchive& ar) { ar(cereal::make_nvp(std::string(name), value)); });
}

// The longest number text and the deepest nesting a record's text may hold: the writer's
// longest number (a 64-bit integer, or 17 digits with a sign, "0.00000" or an exponent) has 25
// characters, its records nest a few levels.
inline constexpr std::size_t kMaxNumberText = 32;
inline constexpr int kMaxNesting = 64;

// The text the archive may parse: throws cereal::Exception, naming the offset, for a number
// outside strings that is malformed, longer than kMaxNumberText, NaN or Infinity, or has a
// fraction or an exponent and lies beyond the float range (every fractional member of the
// records is a float), and for arrays and objects nested deeper than kMaxNesting. Otherwise
// the text with each number that has a fraction or an exponent in the writer's own form.
std::string safe_json_text(std::string_view text);

// Loads the member `name` of the JSON text into `value`: safe_json_text first, then the
// archive into a copy of `value`, which replaces `value` only when the whole load succeeds.
// cereal's exceptions pass through.
template <class T>
void from_json_text(const std::string& text, std::string_view name, T& value) {
  std::istringstream in(safe_json_text(text));
  T loaded = value;
  InputArchive ar(in);
  ar(cereal::make_nvp(std::string(name), loaded));
  value = std::move(loaded);
}

}  // namespace vantrell::states
