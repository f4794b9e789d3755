#pragma once

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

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

// Loads the member `name` of the JSON text into `value`. cereal's exceptions pass through.
template <class T>
void from_json_text(const std::string& text, std::string_view name, T& value) {
  std::istringstream in(text);
  InputArchive ar(in);
  ar(cereal::make_nvp(std::string(name), value));
}

}  // namespace vantrell::states
