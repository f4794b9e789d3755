#pragma once

#include <string>

#include "tools/ofxhost/plugin.h"

namespace vantrell::ofxrender {

// The effect, each described context, its clips and its parameters (groups with their
// members indented, kind, label, default, range, options) as text.
std::string describe_listing(ofxhost::Plugin& plugin);

}  // namespace vantrell::ofxrender
