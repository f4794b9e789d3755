#pragma once

#include <map>
#include <memory>
#include <string>

#include "ofx/api/ofx_api.h"
#include "ofx/support/clip.h"
#include "ofx/support/enums.h"
#include "ofx/support/param_set.h"

namespace OFX {

class EffectOverlayDescriptor;

namespace Message {
enum MessageTypeEnum { eMessageFatal, eMessageError, eMessageWarning, eMessageMessage, eMessageLog, eMessageQuestion };
}

// A message tied to no effect (a null handle), for actions that have none, such as load.
OfxStatus sendMessage(Message::MessageTypeEnum type, const std::string& id, const std::string& text);

// The arguments of the render action.
struct RenderArguments {
  double time = 0.0;
  OfxPointD renderScale{1.0, 1.0};
  OfxRectI renderWindow{0, 0, 0, 0};
  // GPU rendering the host asks for, with its queue or stream; a host that does not know a
  // GPU property leaves it off.
  bool isEnabledOpenCLRender = false;
  bool isEnabledCudaRender = false;
  bool isEnabledMetalRender = false;
  void* pOpenCLCmdQ = nullptr;
  void* pCudaStream = nullptr;
  void* pMetalCmdQ = nullptr;
};

enum InstanceChangeReason { eChangeUserEdit, eChangePluginEdit, eChangeTime };

// The arguments of the instance-changed action.
struct InstanceChangedArgs {
  InstanceChangeReason reason = eChangeUserEdit;
  double time = 0.0;
  OfxPointD renderScale{1.0, 1.0};
};

namespace Private {
RenderArguments readRenderArguments(const PropertySet& args);
InstanceChangedArgs readInstanceChangedArgs(const PropertySet& args);
// The reason alone, as begin and end of instance changes carry it.
InstanceChangeReason readChangeReason(const PropertySet& args);
}  // namespace Private

// The effect being described: its properties, clips and parameters.
class ImageEffectDescriptor : public ParamSetDescriptor {
 public:
  explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
  ~ImageEffectDescriptor() override;

  OfxImageEffectHandle getHandle() const { return handle_; }
  const PropertySet& getPropertySet() const { return properties_; }

  void setLabel(const std::string& label);
  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  // "OfxPropVersion" {major, minor, micro, build} and "OfxPropVersionLabel".
  void setVersion(int major, int minor, int micro, int build, const std::string& label);
  void setPluginGrouping(const std::string& grouping);
  void setPluginDescription(const std::string& description);
  void addSupportedContext(ContextEnum context);
  void addSupportedBitDepth(BitDepthEnum depth);
  void setSingleInstance(bool single);
  void setHostFrameThreading(bool threading);
  void setSupportsMultiResolution(bool multiResolution);
  void setSupportsTiles(bool tiles);
  void setTemporalClipAccess(bool access);
  void setRenderTwiceAlways(bool twice);
  void setSupportsMultipleClipPARs(bool multiple);
  void setRenderThreadSafety(RenderSafetyEnum safety);
  // The GPU and spatial-awareness properties hold the texts "true" and "false".
  void setSupportsOpenCLRender(bool supported);
  void setSupportsCudaRender(bool supported);
  void setSupportsCudaStream(bool supported);
  void setNoSpatialAwareness(bool noSpatialAwareness);
  // Installs the overlay interact's entry point; takes ownership of the descriptor.
  void setOverlayInteractDescriptor(EffectOverlayDescriptor* descriptor);

  ClipDescriptor* defineClip(const std::string& name);

  // A message about the effect as a whole, as "%s" and the text.
  OfxStatus sendMessage(Message::MessageTypeEnum type, const std::string& id, const std::string& text);

 private:
  OfxImageEffectHandle handle_;
  PropertySet properties_;
  std::map<std::string, std::unique_ptr<ClipDescriptor>> clips_;
  std::unique_ptr<EffectOverlayDescriptor> overlay_;
};

// An effect instance. The host's instance handle carries a pointer to it from
// construction to destruction.
class ImageEffect : public ParamSet {
 public:
  explicit ImageEffect(OfxImageEffectHandle handle);
  ~ImageEffect() override;

  // The instance behind a host handle, or null.
  static ImageEffect* fromHandle(OfxImageEffectHandle handle);

  OfxImageEffectHandle getHandle() const { return handle_; }
  const PropertySet& getPropertySet() const { return properties_; }
  ContextEnum getContext() const;
  OfxPointD getProjectSize() const;

  // The named clip; the same object on every call. Raises for a name the effect lacks.
  Clip* fetchClip(const std::string& name);

  // Sends the text as it stands (the format is always "%s"). Raises
  // Exception::HostInadequate when the host has no message suite.
  OfxStatus sendMessage(Message::MessageTypeEnum type, const std::string& id, const std::string& text);

  virtual void render(const RenderArguments& args) = 0;
  virtual void changedParam(const InstanceChangedArgs& args, const std::string& name);
  virtual void changedClip(const InstanceChangedArgs& args, const std::string& name);
  virtual void beginChanged(InstanceChangeReason reason);
  virtual void endChanged(InstanceChangeReason reason);

 private:
  OfxImageEffectHandle handle_;
  PropertySet properties_;
  std::map<std::string, std::unique_ptr<Clip>> clips_;
};

}  // namespace OFX
