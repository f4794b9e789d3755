// The plug-in's one factory, listed for the support layer's entry points.
#include <exception>
#include <new>
#include <system_error>

#include "common/log.h"
#include "ofx/bundle_paths.h"
#include "ofx/factory.h"

// Gives the support layer the plug-in's factory and logs its identifier and library path. The
// factory is a function static because the list keeps only its address, which must outlive this
// call. It is added last, so an exception in any earlier step is caught here and leaves the list
// as it was.
void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
  using vantrell::log;
  using vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7::Factory;
  try {
    static Factory factory(vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7::registration());
    log(0, " **** OFX::Plugin::getPluginIDs = %s", factory.getUID().c_str());
    log(0, " **** OFX::Plugin lib path = %s", vantrell::ofx::get_default_device_library_path().c_str());
    ids.push_back(&factory);
  } catch (const std::system_error& error) {
    // Handlers are tried in order, so this one must precede std::runtime_error, its base class.
    log(0, " **** OFX::Plugin::getPluginIDs system error: %s", error.what());
  } catch (const std::bad_alloc& error) {
    log(0, " **** OFX::Plugin::getPluginIDs allocation failure: %s", error.what());
  } catch (const std::runtime_error& error) {
    log(0, " **** OFX::Plugin::getPluginIDs runtime error: %s", error.what());
  } catch (const std::exception& error) {
    log(0, " **** OFX::Plugin::getPluginIDs error: %s", error.what());
  } catch (...) {
  }
}
