/*
 * Drives one plug-in instance through the OFX actions: parameter changes, renders and overlay
 * creation. Change actions run through act(), which counts nesting so that queued plug-in edits
 * are reported only after the outermost action has returned. Renders prepare an output image and
 * the action arguments, optionally move clip images to OpenCL buffers, and call the plug-in once
 * per window. Logs of edits and change actions build up until a take_ call empties them.
 */
#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <utility>

#include "tools/ofxhost/opencl_queue.h"
#include "tools/ofxhost/plugin.h"
#include "tools/ofxhost/property_definitions.h"

namespace vantrell::ofxhost {
namespace {

// Deepest nesting of plug-in edits answered with instance-changed actions, and most queued
// edits reported after one action; a plug-in that keeps editing in answer to its own edits is
// cut off there, and that is a fault.
constexpr int kMaxPluginEditDepth = 8;
constexpr int kMaxQueuedEdits = 256;

}  // namespace

// The effect and the edit callback both keep this object's address, so the instance must stay
// where it was constructed.
Instance::Instance(Plugin& plugin, const Effect& descriptor, const std::string& context)
    : plugin_(plugin), effect_(descriptor, context, this) {
  effect_.params().on_plugin_change = [this](Param& param) { plugin_edited(param); };
}

Instance::~Instance() {
  // The plug-in is told first, while its parameters and clips still exist. The plug-in and host
  // objects must outlive the instance, as both steps use them.
  if (alive_) destroy();
  release_device_buffers();
}

void Instance::release_device_buffers() {
  // Returning early avoids creating the host's OpenCL queue merely to release nothing.
  if (device_buffers_.empty()) return;
  if (auto queue = plugin_.host().opencl()) {
    for (auto& [name, buffer] : device_buffers_) (*queue)->release(buffer);
  }
  device_buffers_.clear();
}

OfxStatus Instance::destroy() {
  if (!alive_) return kOfxStatFailed;
  // Cleared before the call, so the destroy action is sent at most once, whatever the plug-in
  // answers; later calls return kOfxStatFailed.
  alive_ = false;
  return plugin_.call(kOfxActionDestroyInstance, effect_.handle(), nullptr, nullptr);
}

void Instance::set_project_size(double width, double height) {
  effect_.properties().set_value(kOfxImageEffectPropProjectSize, Doubles{width, height});
  effect_.properties().set_value(kOfxImageEffectPropProjectExtent, Doubles{width, height});
}

OfxStatus Instance::set_param(const std::string& name, const ParamValue& value) {
  Param* target = param(name);
  if (target == nullptr) return kOfxStatErrUnknown;
  // Parameters without a value skip the assignment but are still reported as changed.
  if (target->kind().value != ValueKind::None) target->set_value(value);
  return notify_changed(name, kOfxChangeUserEdited);
}

OfxStatus Instance::begin_instance_changed(const std::string& reason) {
  PropertySet args;
  args.define(kOfxPropChangeReason, Texts{reason});
  // Logged before the call, so entries from actions nested inside it come later in the log.
  change_actions_.push_back("begin " + reason);
  return act([&] { return plugin_.call(kOfxActionBeginInstanceChanged, effect_.handle(), &args, nullptr); });
}

OfxStatus Instance::end_instance_changed(const std::string& reason) {
  PropertySet args;
  args.define(kOfxPropChangeReason, Texts{reason});
  change_actions_.push_back("end " + reason);
  return act([&] { return plugin_.call(kOfxActionEndInstanceChanged, effect_.handle(), &args, nullptr); });
}

OfxStatus Instance::instance_changed(const std::string& name, const std::string& reason, double time,
                                     const std::string& type) {
  // The arguments live on the stack; their handle is valid only during the action.
  PropertySet args;
  args.define(kOfxPropType, Texts{type});
  args.define(kOfxPropName, Texts{name});
  args.define(kOfxPropChangeReason, Texts{reason});
  args.define(kOfxPropTime, Doubles{time});
  args.define(kOfxImageEffectPropRenderScale, Doubles{1.0, 1.0});
  change_actions_.push_back("changed " + name + " " + reason);
  return act([&] { return plugin_.call(kOfxActionInstanceChanged, effect_.handle(), &args, nullptr); });
}

// Sends begin, changed and end as one unit. The surrounding act() keeps the depth at one or more
// between them, so queued edits wait until the end action has returned.
OfxStatus Instance::notify_changed(const std::string& name, const std::string& reason) {
  return act([&] {
    OfxStatus status = begin_instance_changed(reason);
    // A refused begin stops the sequence, with neither a changed nor an end action.
    if (status != kOfxStatOK && status != kOfxStatReplyDefault) return status;
    status = instance_changed(name, reason, time());
    const OfxStatus end = end_instance_changed(reason);
    // End is sent even when the changed action failed. Its own failure wins; otherwise the changed
    // status is returned, so failed then OK gives failed.
    return end == kOfxStatOK || end == kOfxStatReplyDefault ? status : end;
  });
}

OfxStatus Instance::act(const std::function<OfxStatus()>& action) {
  ++action_depth_;
  const OfxStatus status = action();
  --action_depth_;
  // For notify_changed the depth goes 1, 2, 1, 2, 1, 2, 1, 0, and only the final 0 starts
  // reporting. The reporting_ flag keeps actions sent by the report loop from starting a second
  // loop; the running one picks up the edits they queue.
  if (action_depth_ == 0 && !reporting_) report_queued_edits();
  return status;
}

void Instance::report_queued_edits() {
  reporting_ = true;
  for (int reported = 0; !queued_edits_.empty(); ++reported) {
    // Exactly 256 edits pass without a fault. If the queue is still not empty after that, the rest
    // is dropped.
    if (reported == kMaxQueuedEdits) {
      plugin_.host().record_fault("plug-in edits go on after " + std::to_string(kMaxQueuedEdits) + " reported");
      queued_edits_.clear();
      break;
    }
    // The name is taken out before notifying, because the plug-in's answer may add to the queue.
    const std::string name = std::move(queued_edits_.front());
    queued_edits_.pop_front();
    notify_changed(name, kOfxChangePluginEdited);
  }
  reporting_ = false;
}

void Instance::plugin_edited(Param& param) {
  // Logged in every mode, including edits that are never answered.
  plugin_edits_.push_back(param.name());
  switch (plugin_.host().config().notify_plugin_edits) {
    case PluginEdits::Off: return;
    // Only act() empties the queue, so an edit made outside it, for instance during a render,
    // waits for the next change action to finish.
    case PluginEdits::Queued: queued_edits_.push_back(param.name()); return;
    case PluginEdits::Immediate: break;
  }
  // Eight nested edits are answered; the ninth is logged and recorded as a fault but not notified,
  // which ends the recursion.
  if (plugin_edit_depth_ >= kMaxPluginEditDepth) {
    plugin_.host().record_fault("plug-in edits of " + param.name() + " nest deeper than " +
                                std::to_string(kMaxPluginEditDepth));
    return;
  }
  ++plugin_edit_depth_;
  notify_changed(param.name(), kOfxChangePluginEdited);
  --plugin_edit_depth_;
}

std::vector<std::string> Instance::take_plugin_edits() { return std::exchange(plugin_edits_, {}); }

std::vector<std::string> Instance::take_change_actions() { return std::exchange(change_actions_, {}); }

// Renders one request into the output clip. The output covers the requested bounds, or else the
// source image's bounds, or else the project size from the origin. The window defaults to the
// requested output bounds, then to the same fallback.
OfxStatus Instance::render(const RenderRequest& request) {
  Clip* output_clip = clip(kOfxImageEffectOutputClipName);
  if (output_clip == nullptr) return kOfxStatErrValue;
  OfxRectI bounds{0, 0, 0, 0};
  if (Clip* source = clip(kOfxImageEffectSimpleSourceClipName); source != nullptr && source->image() != nullptr) {
    bounds = source->image()->bounds;
  } else {
    const Doubles size = effect_.properties().doubles(kOfxImageEffectPropProjectSize);
    // The cast drops fractions: a width of 1919.5 gives 1919.
    bounds = OfxRectI{0, 0, static_cast<int>(size[0]), static_cast<int>(size[1])};
  }
  std::shared_ptr<HostImage> output = output_image(request, request.output_bounds.value_or(bounds));
  // Pixels the plug-in does not write stay NaN and can be told from rendered ones. A reused image
  // is overwritten too, row padding included.
  if (request.nan_output && output->depth == kOfxBitDepthFloat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (size_t at = 0; at + sizeof(float) <= output->pixels.size(); at += sizeof(float)) {
      std::memcpy(output->pixels.data() + at, &nan, sizeof(float));
    }
  }
  // The output must be on its clip before the action runs, since the plug-in fetches it from
  // there.
  output_clip->set_image(std::move(output));
  const OfxRectI window = request.window.value_or(request.output_bounds.value_or(bounds));
  set_time(request.time);

  PropertySet args;
  args.define(kOfxPropTime, Doubles{request.time});
  args.define(kOfxImageEffectPropFieldToRender, Texts{kOfxImageFieldNone});
  args.define(kOfxImageEffectPropRenderWindow, Ints{window.x1, window.y1, window.x2, window.y2});
  args.define(kOfxImageEffectPropRenderScale, Doubles{1.0, 1.0});
  args.define(kOfxImageEffectPropSequentialRenderStatus, Ints{0});
  args.define(kOfxImageEffectPropInteractiveRenderStatus, Ints{0});
  // OpenClEnabledWithoutQueue announces OpenCL with a null queue. For OpenClQueue both values are
  // filled in later by render_on_queue.
  args.define(kOfxImageEffectPropOpenCLEnabled,
              Ints{request.mode == ImageMode::OpenClEnabledWithoutQueue ? 1 : 0});
  args.define(kOfxImageEffectPropOpenCLCommandQueue, Pointers{nullptr});
  args.define(kOfxImageEffectPropCudaEnabled, Ints{0});
  args.define(kOfxImageEffectPropCudaStream, Pointers{nullptr});
  args.define(kOfxImageEffectPropMetalEnabled, Ints{0});
  args.define(kOfxImageEffectPropMetalCommandQueue, Pointers{nullptr});

  // A list of windows replaces the single window entirely.
  const std::vector<OfxRectI> windows = request.windows.empty() ? std::vector<OfxRectI>{window} : request.windows;
  const OfxStatus status =
      request.mode == ImageMode::OpenClQueue ? render_on_queue(args, windows, request.fresh_images)
                                             : render_windows(args, windows);
  for (const auto& held : effect_.clips()) {
    // The images are not released here, so a leaked one is reported again after each later render.
    if (held->unreleased_images() > 0) {
      plugin_.host().record_fault("render left images of clip " + held->name() + " unreleased");
    }
  }
  return status;
}

std::shared_ptr<HostImage> Instance::output_image(const RenderRequest& request, const OfxRectI& bounds) {
  Clip* output_clip = clip(kOfxImageEffectOutputClipName);
  const std::string depth = output_clip->properties().get_string(kOfxImageEffectPropPixelDepth);
  const std::string components = output_clip->properties().get_string(kOfxImageEffectPropComponents);
  const HostImage* kept = output_clip->image();
  const auto same = [](const OfxRectI& a, const OfxRectI& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
  };
  // The current image is reused only if depth, components, bounds and padding all match; it then
  // still holds the previous result. Any difference, or a request for fresh images, gives a zeroed
  // one.
  if (!request.fresh_images && kept != nullptr && kept->depth == depth && kept->components == components &&
      same(kept->bounds, bounds) && kept->row_padding == request.output_row_padding) {
    return output_clip->shared_image();
  }
  return std::make_shared<HostImage>(HostImage::blank(depth, components, bounds, request.output_row_padding));
}

OfxStatus Instance::render_windows(PropertySet& args, const std::vector<OfxRectI>& windows) {
  // The destructor stores the elapsed time on every return path, after all threads have been
  // joined.
  struct Timer {
    double& seconds;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~Timer() { seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
  } timer{render_action_seconds_};
  const auto render_in = [&](PropertySet& window_args, const OfxRectI& window) {
    window_args.set_value(kOfxImageEffectPropRenderWindow, Ints{window.x1, window.y1, window.x2, window.y2});
    return plugin_.call(kOfxImageEffectActionRender, effect_.handle(), &window_args, nullptr);
  };
  if (windows.size() == 1) return render_in(args, windows.front());
  // Each thread writes its own window into its own copy of the arguments; a shared set would be a
  // data race.
  std::vector<PropertySet> window_args(windows.size(), args);
  std::vector<OfxStatus> statuses(windows.size(), kOfxStatOK);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < windows.size(); ++i) {
    // The index is captured by value because the loop goes on changing it; each thread writes only
    // its own status slot.
    threads.emplace_back([&, i] { statuses[i] = render_in(window_args[i], windows[i]); });
  }
  for (std::thread& thread : threads) thread.join();
  // The first failure in window order is returned, not the first in time.
  for (OfxStatus status : statuses) {
    if (status != kOfxStatOK) return status;
  }
  return kOfxStatOK;
}

OfxStatus Instance::render_on_queue(PropertySet& args, const std::vector<OfxRectI>& windows, bool fresh_buffers) {
  auto queue = plugin_.host().opencl();
  if (!queue) {
    plugin_.host().record_fault("host OpenCL queue unavailable: " + queue.error());
    return kOfxStatErrMissingHostFeature;
  }
  std::vector<std::pair<Clip*, void*>> buffers;
  bool uploaded = true;
  for (const auto& held : effect_.clips()) {
    if (held->image() == nullptr) continue;
    // Buffers are kept by clip name between renders. Unless fresh ones are asked for, the kept
    // buffer is offered to upload and its result is stored back in the slot.
    void*& kept = device_buffers_[held->name()];
    void* buffer = fresh_buffers ? (*queue)->upload(*held->image()) : (kept = (*queue)->upload(*held->image(), kept));
    // One failed upload keeps the plug-in from being called, and the status stays
    // kOfxStatErrMemory, but the clean-up below still covers every clip.
    uploaded = uploaded && buffer != nullptr;
    held->set_device_buffer(buffer);
    buffers.emplace_back(held.get(), buffer);
  }
  OfxStatus status = kOfxStatErrMemory;
  if (uploaded) {
    args.set_value(kOfxImageEffectPropOpenCLEnabled, Ints{1});
    args.set_value(kOfxImageEffectPropOpenCLCommandQueue, Pointers{(*queue)->queue()});
    status = render_windows(args, windows);
  }
  Clip* output_clip = clip(kOfxImageEffectOutputClipName);
  for (auto& [held, buffer] : buffers) {
    // Only the output is copied back to host memory, whatever the render returned; a failed copy
    // replaces the render's status.
    if (held == output_clip && buffer != nullptr && !(*queue)->download(buffer, *held->image())) {
      status = kOfxStatFailed;
    }
    // From here on, fetches hand out host pixels again instead of a buffer that may be released
    // next.
    held->set_device_buffer(nullptr);
    if (fresh_buffers) (*queue)->release(buffer);
  }
  return status;
}

// Describes the overlay interact and then creates its instance; creation is skipped when describe
// fails. Both actions accept kOfxStatReplyDefault as success.
nonstd::expected<std::unique_ptr<Overlay>, OfxStatus> Instance::create_overlay() {
  auto* entry = reinterpret_cast<OfxPluginEntryPoint*>(
      effect_.properties().get_pointer(kOfxImageEffectPluginPropOverlayInteractV1));
  if (entry == nullptr) return nonstd::make_unexpected(kOfxStatErrUnsupported);
  std::unique_ptr<Overlay> overlay(new Overlay(*this, entry));
  OfxStatus status = entry(kOfxActionDescribe, overlay->descriptor_.handle(), nullptr, nullptr);
  if (status == kOfxStatOK || status == kOfxStatReplyDefault) {
    status = entry(kOfxActionCreateInstance, overlay->instance_.handle(), nullptr, nullptr);
  }
  if (status != kOfxStatOK && status != kOfxStatReplyDefault) {
    // No interact instance was created on this path, so the entry point is cleared before the
    // overlay is destroyed on return.
    overlay->entry_ = nullptr;
    return nonstd::make_unexpected(status);
  }
  return overlay;
}

}  // namespace vantrell::ofxhost
