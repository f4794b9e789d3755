// The one plug-in of the render benchmarks (bench/render_rig.h), as the host asks for it.
#include "bench/render_rig.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
  static vantrell::bench::RenderFactory factory;
  ids.push_back(&factory);
}
