/*
 * Answers a plug-in's suite requests and collects what it reports. Constructing a Host fills its
 * property set, wires fetch_suite into the OfxHost struct and makes it the process-wide current
 * host. Messages and faults share one mutex, and readers get copies, so reports may arrive from
 * render threads meanwhile.
 */
#include "tools/ofxhost/host.h"

#include <atomic>
#include <cstring>

#include "tools/ofxhost/opencl_queue.h"
#include "tools/ofxhost/property_definitions.h"
#include "tools/ofxhost/suites.h"

namespace vantrell::ofxhost {
namespace {
std::atomic<Host*> current_host{nullptr};
}  // namespace

Host::Host(HostConfig config) : config_(std::move(config)) {
  define_host_properties(properties_, config_);
  ofx_host_.host = properties_.handle();
  ofx_host_.fetchSuite = &Host::fetch_suite;
  previous_ = current_host.exchange(this);
}

// Puts back the host that was current at construction, so nested hosts must be destroyed in
// reverse order.
Host::~Host() { current_host.store(previous_); }

Host* Host::current() { return current_host.load(); }

const void* Host::fetch_suite(OfxPropertySetHandle host, const char* name, int version) {
  if (from_handle<PropertySet>(host) == nullptr || name == nullptr) return nullptr;
  struct Entry {
    const char* name;
    int version;
    const void* suite;
  };
  const Entry suites[] = {
      {kOfxPropertySuite, 1, property_suite()},     {kOfxImageEffectSuite, 1, image_effect_suite()},
      {kOfxParameterSuite, 1, parameter_suite()},   {kOfxMemorySuite, 1, memory_suite()},
      {kOfxMultiThreadSuite, 1, multithread_suite()}, {kOfxMessageSuite, 1, message_suite_v1()},
      {kOfxMessageSuite, 2, message_suite_v2()},    {kOfxInteractSuite, 1, interact_suite()},
  };
  for (const Entry& entry : suites) {
    // Name and version must both match exactly: version 3 of the message suite yields null, not
    // version 2.
    if (std::strcmp(entry.name, name) == 0 && entry.version == version) return entry.suite;
  }
  return nullptr;
}

std::vector<Message> Host::messages() const {
  std::lock_guard lock(reports_mutex_);
  return messages_;
}

std::vector<std::string> Host::faults() const {
  std::lock_guard lock(reports_mutex_);
  return faults_;
}

void Host::clear_reports() {
  std::lock_guard lock(reports_mutex_);
  messages_.clear();
  faults_.clear();
}

void Host::record_message(Message message) {
  std::lock_guard lock(reports_mutex_);
  messages_.push_back(std::move(message));
}

void Host::record_fault(std::string fault) {
  std::lock_guard lock(reports_mutex_);
  faults_.push_back(std::move(fault));
}

void Host::clear_persistent_messages() {
  std::lock_guard lock(reports_mutex_);
  // Messages that are not persistent stay, in their order.
  std::erase_if(messages_, [](const Message& message) { return message.persistent; });
}

nonstd::expected<OpenClQueue*, std::string> Host::opencl() {
  if (!opencl_) {
    auto made = OpenClQueue::create();
    // A failure is not remembered, so the next call tries to create the queue again. On success
    // the host keeps ownership and callers borrow the pointer.
    if (!made) return nonstd::make_unexpected(made.error());
    opencl_ = std::move(*made);
  }
  return opencl_.get();
}

}  // namespace vantrell::ofxhost
