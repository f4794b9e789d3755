// The plug-in's factory with every defined tool bit and no tool on by default, for the test
// bundle whose listing shows every tool.
#include "ofx/factory.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
  namespace v7 = vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7;
  static v7::Factory factory([] {
    v7::Registration every_tool = v7::registration();
    every_tool.tool_mask = static_cast<std::int32_t>(0xC03FFFFFu);
    every_tool.default_on_mask = 0;
    return every_tool;
  }());
  ids.push_back(&factory);
}
