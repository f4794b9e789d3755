/*
 * Renders a described plug-in as indented text. The effect's own properties come first, then for
 * each supported context its clips and its parameter tree, where every parameter becomes one line
 * built from whichever properties it has defined. The contexts must already have been described,
 * as run does before calling; one without a descriptor is skipped. Nothing is changed in the
 * plug-in, and the text is returned rather than printed.
 */
#include "tools/ofxrender/describe_listing.h"

#include <cfloat>
#include <climits>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "common/text.h"

namespace vantrell::ofxrender {
namespace {

using ofxhost::Param;
using ofxhost::PropertySet;
using ofxhost::ValueKind;

// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1234567 gives
// "1.23457e+06".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : separator) + items[i];
  return out;
}

// Reads a property that may be int or double: ints throws std::out_of_range on another type, and
// the doubles are tried then. An undefined name gives an empty list, but a string property still
// throws from the second attempt.
std::vector<std::string> numbers_of(const PropertySet& props, const char* name) {
  std::vector<std::string> out;
  if (!props.has(name)) return out;
  try {
    for (int v : props.ints(name)) out.push_back(number(v));
  } catch (const std::out_of_range&) {
    for (double v : props.doubles(name)) out.push_back(number(v));
  }
  return out;
}

// " range [min, max]" when the parameter has a bounded range.
std::string range_of(const PropertySet& props) {
  if (!props.has(kOfxParamPropMin)) return "";
  const auto min = numbers_of(props, kOfxParamPropMin);
  const auto max = numbers_of(props, kOfxParamPropMax);
  // Limits are compared as formatted text, so one test serves int and double parameters; INT_MIN
  // prints as "-2.14748e+09". Only the first dimension is looked at, and each list needs at least
  // one value for front().
  const bool unbounded = min.front() == number(INT_MIN) || min.front() == number(-DBL_MAX);
  const bool unbounded_max = max.front() == number(INT_MAX) || max.front() == number(DBL_MAX);
  // The range is dropped only when both ends are open; with one real limit, both ends are printed.
  if (unbounded && unbounded_max) return "";
  return " range [" + joined(min, " ") + ", " + joined(max, " ") + "]";
}

// A text in quotes with its line breaks written as \n.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out + "\"";
}

// The descriptive properties the parameter has, each as " key value", in a fixed order.
std::string details_of(const PropertySet& props) {
  std::string out;
  // Without a prefix the value is free text and is quoted. With one, the value is an OFX constant,
  // shown unquoted with the prefix cut off: "OfxParamDoubleTypeScale" becomes "Scale".
  const auto text = [&](const char* name, const char* key, const char* prefix = "") {
    if (!props.has(name)) return;
    std::string value = props.get_string(name);
    if (value.starts_with(prefix)) value = value.substr(std::string_view(prefix).size());
    out += std::string(" ") + key + " " + (*prefix == 0 ? quoted(value) : value);
  };
  const auto flag = [&](const char* name, const char* key) {
    if (props.has(name)) out += std::string(" ") + key + " " + (props.get_int(name) != 0 ? "on" : "off");
  };
  text(kOfxPropShortLabel, "short");
  text(kOfxPropLongLabel, "long");
  text(kOfxParamPropHint, "hint");
  text(kOfxParamPropScriptName, "script");
  if (props.has(kOfxParamPropIncrement)) {
    char increment[32];
    // 17 significant digits identify a double exactly, which the six of number() would not; 0.1
    // shows as 0.10000000000000001.
    std::snprintf(increment, sizeof increment, "%.17g", props.doubles(kOfxParamPropIncrement).front());
    out += std::string(" increment ") + increment;
  }
  text(kOfxParamPropDoubleType, "type", "OfxParamDoubleType");
  text(kOfxParamPropDefaultCoordinateSystem, "coordinates", "OfxParamCoordinates");
  flag(kOfxParamPropUseHostOverlayHandle, "host-handle");
  flag(kOfxParamPropEvaluateOnChange, "evaluate");
  flag(kOfxParamPropAnimates, "animates");
  flag(kOfxParamPropEnabled, "enabled");
  flag(kOfxParamPropGroupOpen, "open");
  return out;
}

std::string param_line(const Param& param) {
  const PropertySet& props = param.properties();
  // Cuts the constant's common prefix, so "OfxParamTypeDouble2D" is listed as "double2d". A type
  // shorter than the prefix would make substr throw.
  std::string kind = param.type().substr(std::string("OfxParamType").size());
  std::string line = to_lower(kind) + " " + param.name() + " \"" + props.get_string(kOfxPropLabel) + "\"";
  if (param.kind().value == ValueKind::Text) {
    line += " default " + props.get_string(kOfxParamPropDefault);
  } else if (param.kind().value != ValueKind::None) {
    line += " default " + joined(numbers_of(props, kOfxParamPropDefault), " ");
  }
  line += range_of(props);
  if (props.has(kOfxParamPropChoiceOption)) {
    std::vector<std::string> options = props.strings(kOfxParamPropChoiceOption);
    if (props.has(kOfxParamPropChoiceEnum)) {
      const auto values = props.strings(kOfxParamPropChoiceEnum);
      // Pairs each option label with its enum value by position and marks labels beyond the end of
      // the enum list with "?". Labels Low and High with the single value lo give: lo "Low", ?
      // "High".
      for (size_t i = 0; i < options.size(); ++i) {
        options[i] = (i < values.size() ? values[i] : "?") + " \"" + options[i] + "\"";
      }
    }
    line += " options [" + joined(options, ", ") + "]";
  }
  if (props.has(kOfxParamPropPageChild)) line += " children [" + joined(props.strings(kOfxParamPropPageChild), ", ") + "]";
  // Read without a has() test, so every listed parameter must define this property, or get_int
  // throws.
  if (props.get_int(kOfxParamPropSecret) != 0) line += " secret";
  return line + details_of(props);
}

// Scans the whole set at each level and prints the parameters whose parent matches, so members
// appear under their group wherever they stand in the set. A parameter naming a parent that is not
// a listed group is left out.
void list_params(std::ostringstream& out, const ofxhost::ParamSet& set, const std::string& parent, int depth) {
  for (const auto& param : set.params()) {
    if (param->properties().get_string(kOfxParamPropParent) != parent) continue;
    out << std::string(2 * depth, ' ') << param_line(*param) << "\n";
    if (param->type() == kOfxParamTypeGroup) list_params(out, set, param->name(), depth + 1);
  }
}

}  // namespace

std::string describe_listing(ofxhost::Plugin& plugin) {
  std::ostringstream out;
  PropertySet& effect = plugin.descriptor().properties();
  out << "effect " << plugin.ofx().pluginIdentifier << " " << plugin.ofx().pluginVersionMajor << "."
      << plugin.ofx().pluginVersionMinor << "\n";
  out << "label: " << effect.get_string(kOfxPropLabel) << "\n";
  out << "grouping: " << effect.get_string(kOfxImageEffectPluginPropGrouping) << "\n";
  out << "pixel depths: " << joined(effect.strings(kOfxImageEffectPropSupportedPixelDepths), " ") << "\n";
  for (const std::string& context : effect.strings(kOfxImageEffectPropSupportedContexts)) {
    ofxhost::Effect* described = plugin.context_descriptor(context);
    if (described == nullptr) continue;
    out << "context " << context << "\n";
    for (const auto& clip : described->clips()) {
      out << "  clip " << clip->name() << ": "
          << joined(clip->properties().strings(kOfxImageEffectPropSupportedComponents), " ") << "\n";
    }
    // The empty parent name selects the top-level parameters; depth 1 indents them by two spaces,
    // level with the clips.
    list_params(out, described->params(), "", 1);
  }
  return out.str();
}

}  // namespace vantrell::ofxrender
