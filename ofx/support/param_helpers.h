#pragma once

#include <string>

#include "ofx/support/image_effect.h"

namespace vantrell::ofx {

// Parameter definitions shared by every tool. Each sets the label, short and long label to
// `label`, the hint, makes `group` the parent when given and adds the parameter to `page`
// when given; define failures raise.

// A string-valued choice: Animates off, EvaluateOnChange on, script name = name. No options
// and no default.
OFX::StrChoiceParamDescriptor* define_choice_param(OFX::ImageEffectDescriptor& desc, const std::string& name,
                                                   const std::string& label, const std::string& hint,
                                                   OFX::PageParamDescriptor* page,
                                                   OFX::GroupParamDescriptor* group);

// An index-valued choice: Animates on, EvaluateOnChange on, default option 0. No script
// name and no options.
OFX::ChoiceParamDescriptor* define_index_choice_param(OFX::ImageEffectDescriptor& desc, const std::string& name,
                                                      const std::string& label, const std::string& hint,
                                                      OFX::PageParamDescriptor* page,
                                                      OFX::GroupParamDescriptor* group);

// A double slider: default, range and display range [min, max], increment, double type
// scale, EvaluateOnChange = evaluate; Animates keeps the OFX default.
OFX::DoubleParamDescriptor* define_double_param(OFX::ImageEffectDescriptor& desc, const std::string& name,
                                                const std::string& label, const std::string& hint,
                                                OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group,
                                                double default_value, double min, double max, double increment,
                                                bool evaluate);

// An integer: default, range and display range [min, max], EvaluateOnChange = evaluate;
// Animates keeps the OFX default.
OFX::IntParamDescriptor* define_int_param(OFX::ImageEffectDescriptor& desc, const std::string& name,
                                          const std::string& label, const std::string& hint,
                                          OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group,
                                          int default_value, int min, int max, bool evaluate);

}  // namespace vantrell::ofx
