/*
 * Defines parameters with their usual settings in one call, so that a plugin's describe code need
 * not repeat them. Each function creates the parameter on the effect descriptor, fills in texts
 * and behaviour, attaches it to an optional group and page, and returns it for further settings.
 * The choice functions add no options, so their callers append them to the returned descriptor.
 */
#include "ofx/support/param_helpers.h"

namespace vantrell::ofx {
namespace {

// One label serves as the normal, short and long form.
void set_texts(OFX::ParamDescriptor& param, const std::string& label, const std::string& hint) {
  param.setLabels(label, label, label);
  param.setHint(hint);
}

// Either pointer may be null to skip that placement. The group is recorded on the parameter and
// the page records the parameter, so one can be in both. Page order follows the order of the
// define calls.
void place(OFX::ParamDescriptor& param, OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group) {
  if (group != nullptr) param.setParent(*group);
  if (page != nullptr) page->addChild(param);
}

// Default, range and display range, both [min, max].
template <class Descriptor, class Value>
void set_numbers(Descriptor& param, Value default_value, Value min, Value max) {
  // Default and bounds share one deduced type, so a call that mixes int and double does not
  // compile.
  param.setDefault(default_value);
  param.setRange(min, max);
  param.setDisplayRange(min, max);
}

}  // namespace

// This choice cannot be animated and any change to it triggers evaluation. No default is set here;
// the caller gives one of the identifiers it appends.
OFX::StrChoiceParamDescriptor* define_choice_param(OFX::ImageEffectDescriptor& desc, const std::string& name,
                                                   const std::string& label, const std::string& hint,
                                                   OFX::PageParamDescriptor* page,
                                                   OFX::GroupParamDescriptor* group) {
  OFX::StrChoiceParamDescriptor* param = desc.defineStrChoiceParam(name);
  param->setAnimates(false);
  param->setEvaluateOnChange(true);
  set_texts(*param, label, hint);
  param->setScriptName(name);
  place(*param, page, group);
  return param;
}

// Unlike the string choice, this one animates, starts at option 0 and sets no script name. The
// hint is written here first, so hints given later to appendOption are added below it.
OFX::ChoiceParamDescriptor* define_index_choice_param(OFX::ImageEffectDescriptor& desc, const std::string& name,
                                                      const std::string& label, const std::string& hint,
                                                      OFX::PageParamDescriptor* page,
                                                      OFX::GroupParamDescriptor* group) {
  OFX::ChoiceParamDescriptor* param = desc.defineChoiceParam(name);
  param->setAnimates(true);
  param->setEvaluateOnChange(true);
  set_texts(*param, label, hint);
  if (group != nullptr) param->setParent(*group);
  param->setDefault(0);
  if (page != nullptr) page->addChild(*param);
  return param;
}

// The display range equals the full range, so a call with min 0 and max 10 shows all of 0 to 10.
// Animation is not set here, and evaluate decides whether a change asks for a new render.
OFX::DoubleParamDescriptor* define_double_param(OFX::ImageEffectDescriptor& desc, const std::string& name,
                                                const std::string& label, const std::string& hint,
                                                OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group,
                                                double default_value, double min, double max, double increment,
                                                bool evaluate) {
  OFX::DoubleParamDescriptor* param = desc.defineDoubleParam(name);
  set_texts(*param, label, hint);
  set_numbers(*param, default_value, min, max);
  param->setIncrement(increment);
  param->setDoubleType(OFX::eDoubleTypeScale);
  param->setEvaluateOnChange(evaluate);
  place(*param, page, group);
  return param;
}

// Follows the double version, but without an increment or a double type, which IntParamDescriptor
// does not offer.
OFX::IntParamDescriptor* define_int_param(OFX::ImageEffectDescriptor& desc, const std::string& name,
                                          const std::string& label, const std::string& hint,
                                          OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group,
                                          int default_value, int min, int max, bool evaluate) {
  OFX::IntParamDescriptor* param = desc.defineIntParam(name);
  set_texts(*param, label, hint);
  set_numbers(*param, default_value, min, max);
  param->setEvaluateOnChange(evaluate);
  place(*param, page, group);
  return param;
}

}  // namespace vantrell::ofx
