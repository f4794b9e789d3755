// The two exported entry points of a plug-in built on this layer. The plug-in defines
// OFX::Plugin::getPluginIDs; its factories are listed on the first call of either.
#include <vector>

#include "ofx/support/factory.h"
#include "ofx/support/suites.h"

namespace {

void setHost(OfxHost* host) { OFX::Private::setHost(host); }

struct Registry {
  OFX::PluginFactoryArray factories;
  std::vector<OfxPlugin> plugins;
};

Registry makeRegistry() {
  Registry registry;
  try {
    OFX::Plugin::getPluginIDs(registry.factories);
  } catch (...) {
    // A registration that fails offers nothing.
    registry.factories.clear();
  }
  for (OFX::PluginFactory* factory : registry.factories) {
    if (factory == nullptr) continue;
    registry.plugins.push_back(OfxPlugin{kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion,
                                         factory->getID().c_str(), factory->getMajorVersion(),
                                         factory->getMinorVersion(), &setHost, factory->getMainEntry()});
  }
  return registry;
}

Registry& registry() {
  static Registry made = makeRegistry();
  return made;
}

}  // namespace

extern "C" OfxExport int OfxGetNumberOfPlugins(void) { return static_cast<int>(registry().plugins.size()); }

extern "C" OfxExport OfxPlugin* OfxGetPlugin(int nth) {
  std::vector<OfxPlugin>& plugins = registry().plugins;
  return nth >= 0 && nth < static_cast<int>(plugins.size()) ? &plugins[nth] : nullptr;
}
