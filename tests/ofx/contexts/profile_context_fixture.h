#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/hash.h"
#include "tests/ofx/contexts/context_plugin.h"
#include "tests/profiles/container_fixture.h"

namespace vantrell::ofx::testing {

inline ofxhost::ParamValue text(std::string value) { return {{}, std::move(value)}; }

// The context test plug-in over a real profile container, with what the tests read of the
// instance's parameters.
class ProfileContextTest : public vantrell::testing::ContainerFixture<ContextTest> {
 protected:
  // An instance over this test's container; the profile program does nothing.
  void create_on_store(ContextConfig config = {}) {
    config.container = user_;
    if (!config.on_kavrinor) config.on_kavrinor = [] {};
    create(config);
  }

  ofxhost::Param& param(const std::string& name) {
    ofxhost::Param* found = instance->param(name);
    if (found == nullptr) throw std::runtime_error("no parameter " + name);
    return *found;
  }
  std::vector<std::string> strings(const std::string& name, const char* property) {
    const auto& props = param(name).properties();
    return props.has(property) ? props.strings(property) : std::vector<std::string>{};
  }
  // A string choice's identifiers and labels; an index choice's option texts.
  std::vector<std::string> option_ids(const std::string& name) { return strings(name, kOfxParamPropChoiceEnum); }
  std::vector<std::string> options(const std::string& name) { return strings(name, kOfxParamPropChoiceOption); }
  bool secret(const std::string& name) { return param(name).properties().get_int(kOfxParamPropSecret) != 0; }
  bool enabled(const std::string& name) { return param(name).properties().get_int(kOfxParamPropEnabled) != 0; }
  std::string hint(const std::string& name) { return param(name).properties().get_string(kOfxParamPropHint); }
  std::string value_text(const std::string& name) { return param(name).value_at(instance->time()).text; }
  double value_number(const std::string& name) { return param(name).value_at(instance->time()).numbers.at(0); }
  std::string default_text(const std::string& name) { return param(name).default_value().text; }

  // A frame's film reference names the stored film `id` at "/LUTs/film/<id>.mlut".
  void expect_film(double time, const std::string& id, bool exists) {
    const State state = frame(time);
    const auto& profile = state.film.profile;
    EXPECT_EQ(profile.id, id);
    EXPECT_EQ(profile.id_hash, fnv1a64(id));
    EXPECT_EQ(profile.local_path, "/LUTs/film/" + id + ".mlut");
    EXPECT_EQ(profile.is_exist, exists);
  }
};

}  // namespace vantrell::ofx::testing
