/*
 * Presents the plug-in to an OFX host: it checks the host, describes the effect and its
 * parameters, and creates instances. The constructor opens the user container and builds the
 * describer contexts, which describeInContext later walks to define the parameters. Loading writes
 * process-wide settings that instances made afterwards run under. The actions and the constructor
 * take the same mutex, so they never overlap.
 */
#include "ofx/factory.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>

#include "common/env.h"
#include "common/log.h"
#include "common/random.h"
#include "ofx/bundle_paths.h"
#include "ofx/context_makers.h"
#include "ofx/plugin.h"
#include "ofx/position_interact.h"
#include "ofx/support/ofx_support.h"
#include "ofx/contexts/param_table.h"
#include "profiles/profile_payload_key.h"
#include "src/container/user.h"
#include "src/platforms/opencl/program_cache.h"
#include "src/profile_files/payload_key.h"
#include "state/host_settings.h"

namespace vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7 {
namespace {

constexpr int kMajor = 7;
constexpr int kMinor = 4;
constexpr int kMicro = 1;
constexpr int kDataVersion = 614;
// Must stay lower case, because it is compared with a lower-cased name. Its 14 characters also set
// how much of the host's name counts.
constexpr std::string_view kAcceptedHost = "davinciresolve";
constexpr const char* kSeedVariable = "VANTRELL_RANDOM_SEED";

// Not recursive: code that runs inside one action must not call another on the same thread, or it
// would deadlock. The describer accessor takes no lock and may be used.
std::mutex factory_mutex;

// The host name lower-cased and cut or NUL-padded to the accepted name's length.
std::string host_key(std::string name) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // This makes the later comparison a prefix test. "DaVinciResolveLite" is cut to "davinciresolve"
  // and passes, while "Resolve" gains seven NULs and cannot match.
  name.resize(kAcceptedHost.size(), '\0');
  return name;
}

// A refusal is only logged. The folder is still handed on and loading continues.
void point_program_cache(const platform::User& user) {
  const std::string folder = user.get_data_folder() + "/opencl_cache";
  const std::string refusal = opencl::prepare_cache_folder(folder);
  if (!refusal.empty()) log(0, "Factory::load program cache %s: %s", folder.c_str(), refusal.c_str());
  opencl::set_opencl_cache(folder);
}

// The key is set in both outcomes, so after a failed read an empty one replaces whatever an
// earlier load had stored.
void load_payload_key() {
  auto key = load_profile_key(profile_key_file_in_bundle(get_default_bundle_path()));
  if (!key) log(0, "Factory::load profile key: %s", key.error().message().c_str());
  set_profile_payload_key(key ? std::move(*key) : Bytes{});
}

void seed_engines() {
  const auto text = get_env_nonempty(kSeedVariable);
  if (!text) return;
  std::uint32_t seed = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), seed);
  // The whole text must be a number that fits 32 bits. "42" passes; "42x" stops early, "-1" has a
  // sign that an unsigned parse rejects, and "4294967296" is out of range. In those cases the
  // engines keep the seeds they have.
  if (error != std::errc{} || end != text->data() + text->size()) {
    log(0, "Factory::load %s is not a number: %s", kSeedVariable, text->c_str());
    return;
  }
  random::seed_all(seed);
}

// Sets a descriptor hint that a host may not know; a refusal is logged, never fatal.
template <class Set>
void set_hint(const char* name, Set&& set) {
  // Only a suite error is swallowed; another kind of exception still ends the describe action.
  try {
    set();
  } catch (const OFX::Exception::Suite& error) {
    log(0, "Factory::describe: the host refused %s: %s", name, error.what());
  }
}

// Choices with text values carry "precisionComputation" and the profile lists.
void require_string_choices(OFX::ImageEffectDescriptor& descriptor) {
  // Without this feature describing stops here, after the user has been told why, since the
  // parameters defined later could not be created.
  if (OFX::getImageEffectHostDescription()->supportsStringChoice) return;
  const std::string text =
      "Vantrell Nimbra needs a host with string-valued choice parameters (kOfxParamHostPropSupportsStrChoice)";
  log(0, "Factory::describe: %s", text.c_str());
  descriptor.sendMessage(OFX::Message::eMessageError, "vantrell.host", text);
  throw OFX::Exception::HostInadequate(text);
}

// The missing feature is the host itself; the message says so when the host takes messages.
[[noreturn]] void refuse_host(const std::string& name) {
  const std::string text = "Invalid host: Vantrell Nimbra does not run in the host \"" + name + "\"";
  log(0, "Factory::load: %s", text.c_str());
  // Sending the message can itself throw HostInadequate. Swallowing that makes the exception below
  // the one that leaves, whether or not the message was shown.
  try {
    OFX::sendMessage(OFX::Message::eMessageError, "vantrell.host", text);
  } catch (const OFX::Exception::HostInadequate&) {
  }
  throw OFX::Exception::HostInadequate("Invalid host");
}

// The options after the tools' groups: the precision choice and the two buttons.
ParamTable common_options(const std::string& precision_default) {
  // precision_default has to be one of the stored values, "half" or "normal", not a caption.
  // Interaction compares the parameter with "half".
  return ParamTable{
      Group{"propertiesGroup", {"Options", "Options", "Vantrell Common Options"}, "Options"},
      {StrChoice{"precisionComputation", "Quality", "Choose Precision Computation",
                 {{"half", "Normal - fast"}, {"normal", "High - slow"}}, precision_default},
       PushButton{"updateButton", "Check Profiles"}, PushButton{"allDisableButton", "Disable All Tools"}}};
}

}  // namespace

// Built on the first call and kept until the process ends, so the returned reference stays valid.
const Registration& registration() {
  static const Registration made{
      "example.vantrell.film_nimbra.v7",
      "Vantrell Nimbra",
      "Vantrell Nimbra OFX Plugin is a tool for realistic film emulation.",
      "v7",
      Plugin::kToolMask,
      Plugin::kDefaultOnMask,
  };
  return made;
}

Factory::Factory(const Registration& registration)
    : OFX::PluginFactoryHelper<Factory>(registration.plugin_id, kMajor, kMinor),
      plugin_id_(registration.plugin_id),
      label_(registration.label),
      description_(registration.description),
      version_text_(registration.version_text),
      tool_mask_(registration.tool_mask),
      default_on_mask_(registration.default_on_mask) {
  const std::lock_guard lock(factory_mutex);
  log(0, "Factory: %s, id: %s", label_.c_str(), plugin_id_.c_str());
  // Failing to open the container is not fatal: the pointer stays null, the contexts are built
  // with it, and load skips the program cache.
  if (auto user = platform::User::open(plugin_id_)) {
    user_container_ = std::move(*user);
  } else {
    log(0, "Factory: no user profile container: %s", user.error().message().c_str());
  }
  install_context_makers();
  // No effect exists yet, hence the null pointer; an Interaction passes itself in that place. The
  // contexts are built in one order here and described in another.
  describers_ = make_contexts(ContextArgs{tool_mask_, default_on_mask_, user_container_, nullptr}, kDescriberOrder);
}

// The order counts: the program cache and the colour mode are set even for a host that is then
// refused, while everything below the host check happens only for the accepted one.
void Factory::load() {
  const std::lock_guard lock(factory_mutex);
  if (user_container_) point_program_cache(*user_container_);
  log(0, "Factory::load loading ... ");
  log(0, "Factory::load getImageEffectHostDescription... ");
  const OFX::ImageEffectHostDescription* host = OFX::getImageEffectHostDescription();
  const std::string key = host_key(host->hostName);
  log(0, "Factory::load host: %s", key.c_str());
  set_host_color_mode(0);
  if (key != kAcceptedHost) refuse_host(host->hostName);
  // Version 16 is the first that turns camera input on; 15 leaves it off.
  set_camera_input_enabled(host->versionMajor > 15);
  set_overlay_type(1000);
  log(0, "Factory::load set overlay type: %i", get_overlay_type());
  set_overlay_kind(1000);
  set_extra_input_spaces_enabled(false);
  load_payload_key();
  seed_engines();
  log(0, "Factory::load loaded ");
}

// Releases nothing: the describers and the user container live as long as the factory.
void Factory::unload() {
  const std::lock_guard lock(factory_mutex);
  log(0, "Factory::unload %s unloading...", plugin_id_.c_str());
  log(0, "Factory::unload %s unloaded.", plugin_id_.c_str());
}

void Factory::describe(OFX::ImageEffectDescriptor& descriptor) {
  const std::lock_guard lock(factory_mutex);
  log(0, "Factory::describe: version: %d / db version: %d, version label: %s", kMajor, kDataVersion,
      plugin_id_.c_str());
  // Comes before the descriptor is filled, so an inadequate host is turned away before any
  // property is set.
  require_string_choices(descriptor);
  descriptor.setVersion(kMajor, kMinor, kMicro, kDataVersion, plugin_id_);
  const std::string title =
      label_ + " " + std::to_string(kMajor) + "." + std::to_string(kMinor) + "." + std::to_string(kMicro);
  descriptor.setLabels(title, title, title);
  log(0, "Factory::describe: plugin name: %s, title: %s", title.c_str(), title.c_str());
  descriptor.setPluginGrouping("Film Emulation");
  descriptor.setPluginDescription(description_);
  descriptor.addSupportedContext(OFX::eContextFilter);
  descriptor.addSupportedContext(OFX::eContextGeneral);
  descriptor.addSupportedBitDepth(OFX::eBitDepthFloat);
  descriptor.setOverlayInteractDescriptor(new PositionOverlayDescriptor<VignetteCenterInteractParam>);
  descriptor.setSingleInstance(false);
  descriptor.setHostFrameThreading(true);
  descriptor.setTemporalClipAccess(false);
  // Properties set through set_hint may be refused without harm. A suite error from the plain
  // setters around them ends the action instead.
  set_hint(kOfxImageEffectPluginPropFieldRenderTwiceAlways, [&] { descriptor.setRenderTwiceAlways(false); });
  set_hint(kOfxImageEffectPropSupportsMultipleClipPARs, [&] { descriptor.setSupportsMultipleClipPARs(false); });
  descriptor.setSupportsMultiResolution(false);
  descriptor.setSupportsTiles(false);
  // The host may render different instances at the same time, but one instance handles a single
  // render at a time.
  descriptor.setRenderThreadSafety(OFX::eRenderInstanceSafe);
  set_hint(kOfxImageEffectPropOpenCLRenderSupported, [&] { descriptor.setSupportsOpenCLRender(true); });
  set_hint(kOfxImageEffectPropNoSpatialAwareness, [&] { descriptor.setNoSpatialAwareness(false); });
  log(0, "Factory::describe: done");
}

void Factory::describeInContext(OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum context) {
  const std::lock_guard lock(factory_mutex);
  log(0, "Factory::describeInContext... ");
  for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
    OFX::ClipDescriptor* clip = descriptor.defineClip(name);
    clip->addSupportedComponent(OFX::ePixelComponentRGBA);
    clip->setTemporalClipAccess(false);
    clip->setSupportsTiles(false);
    clip->setIsMask(false);
  }
  OFX::PageParamDescriptor* page = define_page(descriptor, "main_page");
  for (const auto& describer : in_order(describers_, kDescribeOrder)) {
    // Tools outside the tool mask have a null describer and add nothing to the page.
    if (describer) describer->describe(*page, descriptor, context);
  }

  // The default quality follows the input tool's default state. Without that tool it is "normal".
  const bool half = describer(Tool::Input) && describer(Tool::Input)->get_default_state().input.precision_half;
  // A temporary context serves only to define these parameters. It runs after the tools, so the
  // common options follow their groups.
  TableContext(common_options(half ? "half" : "normal"), tool_mask_, default_on_mask_, user_container_, nullptr)
      .describe(*page, descriptor, context);
  log(0, "Factory::describeInContext... done");
}

// The caller receives an owning pointer. Every instance shares the factory's user container, which
// may be null.
OFX::ImageEffect* Factory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) {
  const std::lock_guard lock(factory_mutex);
  return new Plugin(handle, user_container_);
}

}  // namespace vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7
