#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/expected.h"
#include "ofx/api/ofx_api.h"
#include "tools/ofxhost/property_set.h"

namespace vantrell::ofxhost {

class OpenClQueue;

// How the host answers a value the plug-in sets on an instance: not at all; at once, on the
// same thread, with an instance-changed action (reason kOfxChangePluginEdited), as interactive
// hosts do; or queued, each reported so, in order, once the action that set it has returned.
enum class PluginEdits { Off, Immediate, Queued };

// What the host reports about itself. The defaults are the host name the plug-in accepts,
// and major version 18 (camera input on).
struct HostConfig {
  std::string name = "davinciresolve";
  std::string label = "davinciresolve";
  std::vector<int> version{18, 5, 0};
  std::string version_label = "18.5.0";
  // Whether clips carry "kOfxImageClipPropThumbnail"; hosts without it answer reads of it
  // with kOfxStatErrUnknown.
  bool thumbnail_property = true;
  PluginEdits notify_plugin_edits = PluginEdits::Immediate;
  // Whether effect descriptors know the optional hints (GPU render support, spatial
  // awareness, field rendering, clip aspect ratios); without them the host refuses to set
  // those properties, as hosts that predate them do.
  bool descriptor_hints = true;
  // kOfxParamHostPropSupportsStrChoice.
  bool string_choices = true;
};

// One message the plug-in sent through the message suite.
struct Message {
  std::string type;
  std::string id;
  std::string text;
  bool persistent = false;
  friend bool operator==(const Message&, const Message&) = default;
};

// The host side of the OFX API: the host property set, the suites and what the plug-in
// reported. Suite calls carry no host pointer, so one Host is current per process; the
// last one constructed is current until it is destroyed.
class Host {
 public:
  explicit Host(HostConfig config = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host* current();

  const HostConfig& config() const { return config_; }
  PropertySet& properties() { return properties_; }
  OfxHost* ofx_host() { return &ofx_host_; }

  // Messages (in order) and API misuse noticed by the host, such as a message format other
  // than "%s" or an image never released. Safe from any thread.
  std::vector<Message> messages() const;
  std::vector<std::string> faults() const;
  void clear_reports();
  void record_message(Message message);
  void record_fault(std::string fault);
  void clear_persistent_messages();

  // The host's OpenCL queue on the first OpenCL device, made on first use.
  nonstd::expected<OpenClQueue*, std::string> opencl();

 private:
  static const void* fetch_suite(OfxPropertySetHandle host, const char* name, int version);

  HostConfig config_;
  PropertySet properties_;
  OfxHost ofx_host_{};
  mutable std::mutex reports_mutex_;
  std::vector<Message> messages_;
  std::vector<std::string> faults_;
  std::unique_ptr<OpenClQueue> opencl_;
  Host* previous_ = nullptr;
};

}  // namespace vantrell::ofxhost
