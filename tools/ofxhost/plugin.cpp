/*
 * Drives one OpenFX plug-in through its main entry point, from load and describe to the creation
 * of instances. Every action here goes out through `call`, and the caller picks the order:
 * describe_in_context starts from what describe left in the shared descriptor, and create_instance
 * only finds contexts that describe_in_context has stored.
 */
#include "tools/ofxhost/plugin.h"

#include <cstring>

namespace vantrell::ofxhost {

Plugin::Plugin(Host& host, OfxPlugin& plugin, std::string library_path)
    : host_(host), plugin_(plugin), library_path_(std::move(library_path)), descriptor_(host.config().descriptor_hints) {
  descriptor_.properties().set_value(kOfxPluginPropFilePath, std::vector<std::string>{library_path_});
}

Plugin::~Plugin() {
  if (loaded_) unload();
}

OfxStatus Plugin::call(const char* action, const void* handle, PropertySet* in_args, PropertySet* out_args) {
  return plugin_.mainEntry(action, handle, in_args != nullptr ? in_args->handle() : nullptr,
                           out_args != nullptr ? out_args->handle() : nullptr);
}

namespace {
// kOfxStatReplyDefault counts as success because a plug-in answers with it when it leaves an
// action to the default behaviour.
bool succeeded(OfxStatus status) { return status == kOfxStatOK || status == kOfxStatReplyDefault; }
}  // namespace

OfxStatus Plugin::load() {
  if (plugin_.pluginApi == nullptr || std::strcmp(plugin_.pluginApi, kOfxImageEffectPluginApi) != 0 ||
      plugin_.apiVersion != kOfxImageEffectPluginApiVersion || plugin_.mainEntry == nullptr ||
      plugin_.setHost == nullptr) {
    return kOfxStatErrUnsupported;
  }
  // The host goes in before the load action, since the plug-in may need it to fetch suites while
  // loading.
  plugin_.setHost(host_.ofx_host());
  const OfxStatus status = call(kOfxActionLoad, nullptr, nullptr, nullptr);
  loaded_ = succeeded(status);
  return status;
}

OfxStatus Plugin::unload() {
  if (!loaded_) return kOfxStatFailed;
  // Cleared before the call, so a plug-in that fails to unload is not sent the action again by the
  // destructor.
  loaded_ = false;
  return call(kOfxActionUnload, nullptr, nullptr, nullptr);
}

OfxStatus Plugin::describe() { return call(kOfxActionDescribe, descriptor_.handle(), nullptr, nullptr); }

OfxStatus Plugin::describe_in_context(const std::string& context) {
  auto described = std::make_unique<Effect>(host_.config().descriptor_hints);
  described->properties() = descriptor_.properties();
  PropertySet args;
  args.define(kOfxImageEffectPropContext, std::vector<std::string>{context});
  const OfxStatus status = call(kOfxImageEffectActionDescribeInContext, described->handle(), &args, nullptr);
  // A failed describe leaves any earlier descriptor of this context in place; a successful one
  // replaces and destroys it, so pointers from context_descriptor end there.
  if (succeeded(status)) contexts_[context] = std::move(described);
  return status;
}

Effect* Plugin::context_descriptor(const std::string& context) {
  auto found = contexts_.find(context);
  return found == contexts_.end() ? nullptr : found->second.get();
}

nonstd::expected<std::unique_ptr<Instance>, OfxStatus> Plugin::create_instance(const std::string& context) {
  Effect* descriptor = context_descriptor(context);
  if (descriptor == nullptr) return nonstd::make_unexpected(kOfxStatErrValue);
  std::unique_ptr<Instance> instance(new Instance(*this, *descriptor, context));
  const OfxStatus status =
      instance->act([&] { return call(kOfxActionCreateInstance, instance->effect().handle(), nullptr, nullptr); });
  if (!succeeded(status)) return nonstd::make_unexpected(status);
  // Set only after the plug-in accepted the instance; on failure it is destroyed with alive_ still
  // false.
  instance->alive_ = true;
  return instance;
}

}  // namespace vantrell::ofxhost
