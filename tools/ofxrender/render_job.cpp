/*
 * Turns command-line arguments into options and carries out the job they describe. run opens the
 * bundle, loads and describes the plug-in, and then either prints the listing or creates an
 * instance, applies the settings and renders the frames. Parsing helpers return an error text
 * instead of throwing, and run passes such errors to fail for its exit code. Messages and faults
 * gathered by the host are printed at the end and can turn a successful render into a failure.
 */
#include "tools/ofxrender/render_job.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "common/text.h"
#include "tools/ofxrender/describe_listing.h"
#include "tools/ofxrender/sequence_render.h"

namespace vantrell::ofxrender {

const char* const kUsage =
    "usage: vantrell-ofxrender BUNDLE [--plugin N] [--context filter|general] --describe\n"
    "       vantrell-ofxrender BUNDLE [--plugin N] [--context filter|general] --input IN --output OUT\n"
    "                          [--set NAME=VALUE]... [--time T]... [--frames FIRST-LAST] [--opencl]\n";

namespace {

// Accepts a text only if strtod consumes all of it: "1.5x" and "" are refused. The finite test
// also refuses "inf", "nan" and overflowing input such as "1e999".
nonstd::expected<double, std::string> to_number(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
    return nonstd::make_unexpected("not a number: " + text);
  }
  return value;
}

}  // namespace

nonstd::expected<RenderOptions, std::string> parse_options(const std::vector<std::string>& args) {
  RenderOptions options;
  // Advances the loop's own index, so the value is not parsed again as an argument. The next
  // argument is taken whatever it looks like, which lets "--time -5" work.
  auto value_after = [&](size_t& i) -> nonstd::expected<std::string, std::string> {
    if (i + 1 >= args.size()) return nonstd::make_unexpected(args[i] + " needs a value");
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--describe") {
      options.describe = true;
    } else if (arg == "--opencl") {
      options.opencl = true;
    } else if (arg == "--plugin" || arg == "--context" || arg == "--input" || arg == "--output" ||
               arg == "--set" || arg == "--time" || arg == "--frames") {
      auto value = value_after(i);
      if (!value) return nonstd::make_unexpected(value.error());
      if (arg == "--plugin") {
        auto n = to_number(*value);
        // The index must be a whole number of at least 0; "1.5" and "-1" are refused.
        if (!n || *n < 0 || *n != std::floor(*n)) return nonstd::make_unexpected("bad plug-in index " + *value);
        options.plugin_index = static_cast<int>(*n);
      } else if (arg == "--context") {
        if (*value == "filter") options.context = kOfxImageEffectContextFilter;
        else if (*value == "general") options.context = kOfxImageEffectContextGeneral;
        else return nonstd::make_unexpected("unknown context " + *value);
      } else if (arg == "--input") {
        options.input = *value;
      } else if (arg == "--output") {
        options.output = *value;
      } else if (arg == "--set") {
        // Splits at the first '=', so "title=a=b" sets title to "a=b". An empty value is allowed,
        // an empty name is not.
        const size_t equals = value->find('=');
        if (equals == std::string::npos || equals == 0) return nonstd::make_unexpected("--set needs NAME=VALUE");
        options.settings.emplace_back(value->substr(0, equals), value->substr(equals + 1));
      } else if (arg == "--time") {
        auto time = to_number(*value);
        if (!time) return nonstd::make_unexpected(time.error());
        options.times.push_back(*time);
      } else {
        // The search starts at position 1 so that a leading minus stays a sign: "-5-10" gives -5
        // to 10 and "-5--2" gives -5 to -2. Without a dash, one number is both first and last.
        const size_t dash = value->find('-', 1);
        auto first = to_number(value->substr(0, dash));
        auto last = dash == std::string::npos ? first : to_number(value->substr(dash + 1));
        if (!first || !last || *last < *first) return nonstd::make_unexpected("bad frame range " + *value);
        // Starts at the whole frame at or below first and stops at last: "1.5-3" gives 1, 2, 3.
        // Times are appended, so repeated --time and --frames options add up in the order given.
        for (double frame = std::floor(*first); frame <= *last; frame += 1.0) options.times.push_back(frame);
      }
    } else if (options.bundle.empty() && !arg.starts_with("--")) {
      options.bundle = arg;
    } else {
      return nonstd::make_unexpected("unknown argument " + arg);
    }
  }
  if (options.bundle.empty()) return nonstd::make_unexpected(std::string("no bundle given"));
  if (!options.describe && (options.input.empty() || options.output.empty())) {
    return nonstd::make_unexpected(std::string("--input and --output are needed to render"));
  }
  // With no time given, a single frame at time 0 is rendered.
  if (options.times.empty()) options.times.push_back(0.0);
  return options;
}

// Replaces each run of '#' with the frame number, zero-padded to the length of the run:
// "a.####.exr" gives "a.0007.exr" for 7 and "a.12345.exr" for 12345. The minus sign comes on top
// of the padding, so -7 gives "a.-0007.exr". A pattern without '#' comes back unchanged for every
// frame.
std::string frame_path(const std::string& pattern, long frame) {
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '#') {
      out += pattern[i++];
      continue;
    }
    size_t run = 0;
    while (i + run < pattern.size() && pattern[i + run] == '#') ++run;
    std::string digits = std::to_string(std::labs(frame));
    if (digits.size() < run) digits.insert(0, run - digits.size(), '0');
    out += (frame < 0 ? "-" : "") + digits;
    i += run;
  }
  return out;
}

// Fills either the text or the numbers of the value, depending on the parameter's kind. A text
// parameter takes the input whole, commas included; a parameter without a value ignores it and
// gets an empty result.
nonstd::expected<ofxhost::ParamValue, std::string> parse_param_value(const ofxhost::Param& param,
                                                                      const std::string& text) {
  ofxhost::ParamValue value;
  switch (param.kind().value) {
    case ofxhost::ValueKind::None:
      return value;
    case ofxhost::ValueKind::Text:
      value.text = text;
      return value;
    case ofxhost::ValueKind::Integer:
    case ofxhost::ValueKind::Double:
      break;
  }
  const std::string lower = to_lower(text);
  // Other input for a boolean, such as "1", falls through to the number parsing below.
  if (param.type() == kOfxParamTypeBoolean && (lower == "true" || lower == "on" || lower == "false" || lower == "off")) {
    value.numbers.push_back(lower == "true" || lower == "on" ? 1.0 : 0.0);
    return value;
  }
  std::stringstream parts(text);
  std::string part;
  // "0.5,1" gives two numbers, while the empty part in "1,,2" is refused by to_number. Integer
  // kinds round to the nearest whole number, halves away from zero: 2.5 becomes 3.
  while (std::getline(parts, part, ',')) {
    auto number = to_number(part);
    if (!number) return nonstd::make_unexpected(param.name() + ": " + number.error());
    value.numbers.push_back(param.kind().value == ofxhost::ValueKind::Integer ? std::round(*number) : *number);
  }
  // Also catches empty input, which yields no parts at all.
  if (static_cast<int>(value.numbers.size()) != param.kind().dimensions) {
    return nonstd::make_unexpected(param.name() + " takes " + std::to_string(param.kind().dimensions) + " value(s)");
  }
  return value;
}

namespace {

// Prints the plug-in's messages and the host's faults; false when the plug-in reported an
// error or a fatal error, or the host recorded a fault.
bool report(const ofxhost::Host& host, std::ostream& err) {
  bool clean = true;
  for (const auto& message : host.messages()) {
    err << message.type << " " << message.id << ": " << message.text << "\n";
    if (message.type == kOfxMessageError || message.type == kOfxMessageFatal) clean = false;
  }
  for (const auto& fault : host.faults()) {
    err << "fault: " << fault << "\n";
    clean = false;
  }
  return clean;
}

}  // namespace

int run(const RenderOptions& options, std::ostream& out, std::ostream& err) {
  auto bundle = ofxhost::Bundle::open(options.bundle);
  if (!bundle) return fail(err, bundle.error());
  OfxPlugin* ofx_plugin = bundle->plugin(options.plugin_index);
  if (ofx_plugin == nullptr) return fail(err, "the bundle has no plug-in " + std::to_string(options.plugin_index));
  ofxhost::Host host;
  // Locals are destroyed in reverse order, so the instance goes first, then the plug-in, the host
  // and last the bundle that supplied ofx_plugin.
  ofxhost::Plugin plugin(host, *ofx_plugin, bundle->library_path());
  // kOfxStatReplyDefault means the plug-in did not handle the action, which is acceptable here and
  // in the describe calls below.
  if (const OfxStatus status = plugin.load(); status != kOfxStatOK && status != kOfxStatReplyDefault) {
    report(host, err);
    return fail(err, "load failed with status " + std::to_string(status));
  }
  if (const OfxStatus status = plugin.describe(); status != kOfxStatOK && status != kOfxStatReplyDefault) {
    return fail(err, "describe failed with status " + std::to_string(status));
  }
  // The list of contexts is read from the descriptor, so describe must have run before this loop.
  // Each context is described, since the listing covers them all.
  for (const std::string& context : plugin.descriptor().properties().strings(kOfxImageEffectPropSupportedContexts)) {
    if (const OfxStatus status = plugin.describe_in_context(context);
        status != kOfxStatOK && status != kOfxStatReplyDefault) {
      return fail(err, "describe in " + context + " failed with status " + std::to_string(status));
    }
  }
  if (options.describe) {
    out << describe_listing(plugin);
    return 0;
  }

  auto instance = plugin.create_instance(options.context);
  if (!instance) return fail(err, "create instance failed with status " + std::to_string(instance.error()));
  // Settings are applied in command-line order and before the first frame is rendered; an unknown
  // name or a bad value ends the job with no frame written.
  for (const auto& [name, text] : options.settings) {
    ofxhost::Param* param = (*instance)->param(name);
    if (param == nullptr) return fail(err, "no parameter " + name);
    auto value = parse_param_value(*param, text);
    if (!value) return fail(err, value.error());
    (*instance)->set_param(name, *value);
  }
  const auto mode = options.opencl ? ofxhost::ImageMode::OpenClQueue : ofxhost::ImageMode::HostMemory;
  const SequenceResult rendered =
      render_sequence(**instance, sequence_frames(options.input, options.output, options.times), mode, err);
  // A stopped sequence returns at once, without the report below.
  if (rendered.stopped) return rendered.code;
  int code = rendered.code;
  // report comes first in the condition so that messages are printed even after a failed render;
  // an existing error code is kept.
  if (!report(host, err) && code == 0) code = fail(err, "the plug-in reported an error");
  return code;
}

}  // namespace vantrell::ofxrender
