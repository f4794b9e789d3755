#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/expected.h"
#include "tools/ofxhost/plugin.h"

namespace vantrell::ofxrender {

// What the command line asks for.
struct RenderOptions {
  std::string bundle;
  int plugin_index = 0;
  std::string context = kOfxImageEffectContextFilter;
  bool describe = false;
  std::string input;
  std::string output;
  // name=value settings, applied in order as user edits.
  std::vector<std::pair<std::string, std::string>> settings;
  // Render times; a run of '#' in the input and output paths becomes the frame number.
  std::vector<double> times;
  bool opencl = false;
};

nonstd::expected<RenderOptions, std::string> parse_options(const std::vector<std::string>& args);
extern const char* const kUsage;

// The pattern with each run of '#' replaced by the frame number, zero-padded to the run's
// length.
std::string frame_path(const std::string& pattern, long frame);

// A value text for the parameter's kind: numbers separated by ',' (booleans also take
// true/false/on/off), or the text itself.
nonstd::expected<ofxhost::ParamValue, std::string> parse_param_value(const ofxhost::Param& param,
                                                                      const std::string& text);

// Runs the options: the listing goes to `out`, failures to `err`. Returns the exit code.
int run(const RenderOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vantrell::ofxrender
