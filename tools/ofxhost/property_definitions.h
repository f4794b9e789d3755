#pragma once

#include <string>

#include "tools/ofxhost/host.h"
#include "tools/ofxhost/param.h"
#include "tools/ofxhost/property_set.h"

namespace vantrell::ofxhost {

// The standard properties of each kind of property set, with the host's defaults.
void define_host_properties(PropertySet& set, const HostConfig& config);
// Without `hints` the optional descriptor hints are left out (HostConfig::descriptor_hints).
void define_effect_properties(PropertySet& set, bool hints = true);
void define_effect_instance_properties(PropertySet& set, const std::string& context);
void define_clip_properties(PropertySet& set, const std::string& name, bool thumbnail_property);
void define_image_properties(PropertySet& set);
void define_param_set_properties(PropertySet& set);
void define_param_properties(PropertySet& set, const std::string& type, const std::string& name,
                             const ParamKind& kind);
void define_interact_properties(PropertySet& set, void* effect_instance);

}  // namespace vantrell::ofxhost
