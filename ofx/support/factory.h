#pragma once

#include <string>
#include <vector>

#include "ofx/api/ofx_api.h"
#include "ofx/support/enums.h"

namespace OFX {

class ImageEffect;
class ImageEffectDescriptor;

// One image effect the plug-in offers; the layer turns the host's actions into these calls.
class PluginFactory {
 public:
  virtual ~PluginFactory() = default;
  virtual void load() {}
  virtual void unload() {}
  virtual void describe(ImageEffectDescriptor& descriptor) = 0;
  virtual void describeInContext(ImageEffectDescriptor& descriptor, ContextEnum context) = 0;
  // A new instance, which the layer owns from then on and deletes on destroy-instance.
  virtual ImageEffect* createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;
  virtual const std::string& getUID() const = 0;
  virtual const std::string& getID() const = 0;
  virtual unsigned int getMajorVersion() const = 0;
  virtual unsigned int getMinorVersion() const = 0;
  virtual OfxPluginEntryPoint* getMainEntry() const = 0;
};

namespace Private {
// Answers one host action for the factory; no exception leaves (see runAction).
OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle outArgs, PluginFactory* factory) noexcept;
}  // namespace Private

// The identifier, versions and action entry point of a factory class. The entry point
// reaches the one live object of the class.
template <class Factory>
class PluginFactoryHelper : public PluginFactory {
 public:
  PluginFactoryHelper(std::string id, unsigned int major, unsigned int minor)
      : id_(std::move(id)),
        uid_(id_ + "." + std::to_string(major) + "." + std::to_string(minor)),
        major_(major),
        minor_(minor) {
    self_ = this;
  }
  ~PluginFactoryHelper() override {
    if (self_ == this) self_ = nullptr;
  }

  const std::string& getUID() const override { return uid_; }
  const std::string& getID() const override { return id_; }
  unsigned int getMajorVersion() const override { return major_; }
  unsigned int getMinorVersion() const override { return minor_; }
  OfxPluginEntryPoint* getMainEntry() const override { return &mainEntry; }

 private:
  static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                             OfxPropertySetHandle outArgs) {
    return Private::mainEntry(action, handle, inArgs, outArgs, self_);
  }

  std::string id_;
  std::string uid_;
  unsigned int major_;
  unsigned int minor_;
  static inline PluginFactory* self_ = nullptr;
};

using PluginFactoryArray = std::vector<PluginFactory*>;

namespace Plugin {
// Defined by the plug-in: appends its factories, which live until the process ends. The
// layer calls it once, before the first answer of either entry point.
void getPluginIDs(PluginFactoryArray& ids);
}  // namespace Plugin

}  // namespace OFX
