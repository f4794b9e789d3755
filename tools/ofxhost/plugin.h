#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/expected.h"
#include "ofx/api/ofx_api.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/image_effect.h"

namespace vantrell::ofxhost {

class Instance;
class Overlay;

// A loaded plug-in library: "<name>.ofx.bundle" (its Contents/Linux-x86-64/<name>.ofx) or
// the library file itself, opened with dlopen.
class Bundle {
 public:
  static nonstd::expected<Bundle, std::string> open(const std::string& path);
  Bundle(Bundle&& other) noexcept;
  Bundle& operator=(Bundle&& other) noexcept;
  ~Bundle();

  int plugin_count() const { return count_(); }
  // The nth plug-in, or null when the library has none there.
  OfxPlugin* plugin(int index) const { return index >= 0 && index < plugin_count() ? get_(index) : nullptr; }
  const std::string& library_path() const { return library_path_; }

 private:
  Bundle() = default;
  void* library_ = nullptr;
  std::string library_path_;
  int (*count_)() = nullptr;
  OfxPlugin* (*get_)(int) = nullptr;
};

// One image effect of a bundle, driven through its main entry point.
class Plugin {
 public:
  Plugin(Host& host, OfxPlugin& plugin, std::string library_path);
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  Host& host() { return host_; }
  const OfxPlugin& ofx() const { return plugin_; }

  // Checks the API name and version, hands over the host and sends kOfxActionLoad.
  OfxStatus load();
  OfxStatus describe();
  // Describes the effect in a context on a fresh descriptor that starts from describe's.
  OfxStatus describe_in_context(const std::string& context);
  OfxStatus unload();

  Effect& descriptor() { return descriptor_; }
  Effect* context_descriptor(const std::string& context);
  // A new instance in a described context; the status of kOfxActionCreateInstance when that
  // fails, kOfxStatErrValue for a context not described.
  nonstd::expected<std::unique_ptr<Instance>, OfxStatus> create_instance(const std::string& context);

  OfxStatus call(const char* action, const void* handle, PropertySet* in_args, PropertySet* out_args);

 private:
  Host& host_;
  OfxPlugin& plugin_;
  std::string library_path_;
  Effect descriptor_;
  std::map<std::string, std::unique_ptr<Effect>> contexts_;
  bool loaded_ = false;
};

// OpenClEnabledWithoutQueue: host memory, with OpenCL render enabled and no queue given.
enum class ImageMode { HostMemory, OpenClQueue, OpenClEnabledWithoutQueue };

struct RenderRequest {
  double time = 0.0;
  // Defaults to the output image's bounds.
  std::optional<OfxRectI> window;
  ImageMode mode = ImageMode::HostMemory;
  // The output image is filled with NaN (float depth) before the render.
  bool nan_output = false;
  // The output image's row padding in bytes, and bounds other than the source's.
  int output_row_padding = 0;
  std::optional<OfxRectI> output_bounds = std::nullopt;
  // When given instead of `window`, the frame split as hosts with frame threading split it:
  // one render action per window, all at once on threads of their own, over the same images.
  std::vector<OfxRectI> windows = {};
  // A new zero-filled output image and, on the host queue, new device buffers released
  // after the render, instead of those kept from the last frame.
  bool fresh_images = false;
};

// An effect instance. The destructor sends kOfxActionDestroyInstance unless destroy ran.
class Instance {
 public:
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  Plugin& plugin() { return plugin_; }
  Effect& effect() { return effect_; }
  Param* param(const std::string& name) { return effect_.params().find(name); }
  Clip* clip(const std::string& name) { return effect_.clip(name); }

  double time() const { return effect_.params().time(); }
  void set_time(double time) { effect_.params().set_time(time); }
  void set_project_size(double width, double height);

  // Sets a parameter as a user does: the value, then the change reported with reason
  // kOfxChangeUserEdited inside begin/end instance changed. kOfxStatErrUnknown for a name
  // the instance lacks.
  OfxStatus set_param(const std::string& name, const ParamValue& value);
  OfxStatus begin_instance_changed(const std::string& reason);
  OfxStatus instance_changed(const std::string& name, const std::string& reason, double time,
                             const std::string& type = kOfxTypeParameter);
  OfxStatus end_instance_changed(const std::string& reason);
  // begin, instance changed at the instance's time, end.
  OfxStatus notify_changed(const std::string& name, const std::string& reason);

  // Renders into an output image in the output clip's pixel depth and components, with the
  // source image's bounds (the project size without a source) unless the request gives
  // others. As hosts' frame pools do, the last frame's output image (with its pixels) and
  // device buffers are used again when they fit, unless the request asks for fresh ones.
  OfxStatus render(const RenderRequest& request);
  HostImage* output() { return clip(kOfxImageEffectOutputClipName)->image(); }
  // Wall time of the last render action (all its windows) in seconds, the host's own
  // transfers left out.
  double render_action_seconds() const { return render_action_seconds_; }

  // The overlay interact the effect described, described and created; kOfxStatErrUnsupported
  // when it has none.
  nonstd::expected<std::unique_ptr<Overlay>, OfxStatus> create_overlay();
  OfxStatus destroy();

  // The names of the values the plug-in set, in order, since the last call.
  std::vector<std::string> take_plugin_edits();
  // The instance-changed actions sent since the last call, in order: "begin REASON",
  // "changed NAME REASON", "end REASON".
  std::vector<std::string> take_change_actions();

 private:
  friend class Plugin;
  friend class Overlay;
  Instance(Plugin& plugin, const Effect& descriptor, const std::string& context);
  void plugin_edited(Param& param);
  // The output image a render writes: the clip's own when it fits and no fresh one is asked.
  std::shared_ptr<HostImage> output_image(const RenderRequest& request, const OfxRectI& bounds);
  OfxStatus render_on_queue(PropertySet& args, const std::vector<OfxRectI>& windows, bool fresh_buffers);
  // The render action for each window, on a thread each when there are several; the first
  // status other than kOfxStatOK, else kOfxStatOK.
  OfxStatus render_windows(PropertySet& args, const std::vector<OfxRectI>& windows);
  // Sends an action of the instance from the host's main thread (renders, which set no
  // values, go without); once the outermost one has returned, the queued plug-in edits are
  // reported.
  OfxStatus act(const std::function<OfxStatus()>& action);
  void report_queued_edits();
  void release_device_buffers();

  Plugin& plugin_;
  Effect effect_;
  bool alive_ = false;
  int plugin_edit_depth_ = 0;
  int action_depth_ = 0;
  bool reporting_ = false;
  std::deque<std::string> queued_edits_;
  std::vector<std::string> plugin_edits_;
  std::vector<std::string> change_actions_;
  // Host-queue buffers kept from frame to frame, by clip name.
  std::map<std::string, void*> device_buffers_;
  double render_action_seconds_ = 0.0;
};

// The object behind an OfxInteractHandle: a descriptor or an instance of an interact.
class Interact : public HandleTag<0x494e5443> {
 public:
  explicit Interact(void* effect_instance);
  PropertySet& properties() { return properties_; }
  const PropertySet& properties() const { return properties_; }
  OfxInteractHandle handle() { return reinterpret_cast<OfxInteractHandle>(this); }
  int redraws = 0;
  int swaps = 0;

 private:
  PropertySet properties_;
};

// An overlay interact instance of an effect instance. The destructor sends
// kOfxActionDestroyInstance. Pen and key actions answer kOfxStatOK when the interact
// handled the event and kOfxStatReplyDefault when it did not.
class Overlay {
 public:
  ~Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  Interact& interact() { return instance_; }
  int redraw_requests() const { return instance_.redraws; }

  OfxStatus draw();
  // Positions in canonical coordinates.
  OfxStatus pen_down(OfxPointD position, double pressure = 1.0);
  OfxStatus pen_motion(OfxPointD position, double pressure = 1.0);
  OfxStatus pen_up(OfxPointD position, double pressure = 1.0);
  OfxStatus key_down(int symbol, const std::string& text);
  OfxStatus key_up(int symbol, const std::string& text);
  OfxStatus key_repeat(int symbol, const std::string& text);
  OfxStatus gain_focus();
  OfxStatus lose_focus();

 private:
  friend class Instance;
  Overlay(Instance& instance, OfxPluginEntryPoint* entry);
  OfxStatus call(const char* action, PropertySet* args);
  PropertySet view_args();
  OfxStatus pen(const char* action, OfxPointD position, double pressure);
  OfxStatus key(const char* action, int symbol, const std::string& text);

  Instance& owner_;
  OfxPluginEntryPoint* entry_;
  Interact descriptor_;
  Interact instance_;
};

}  // namespace vantrell::ofxhost
