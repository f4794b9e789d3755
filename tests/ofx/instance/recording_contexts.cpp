/*
 * Replaces the effect's contexts and companion programs with recorders, so that tests can follow a
 * State through an instance. The makers install a recording context for each tool; every operation
 * on it goes to the one process-wide Recorder, which runs the test's hook, stamps the State with a
 * fresh marker and stores an event. The free functions at the end reduce the event list to what a
 * test compares. A mutex guards the shared lists and callbacks, since frames may come from another
 * thread.
 */
#include "tests/ofx/instance/recording_contexts.h"

#include <memory>
#include <utility>

namespace vantrell::ofx::testing {
namespace {

// A context that records every State operation and hands the State on with a new marker.
class RecordingContext : public EffectContext {
 public:
  RecordingContext(Tool tool, const ContextArgs& args)
      : EffectContext(args.tool_mask, args.default_on_mask, args.container, args.effect), tool_(tool) {}

  State disable(State state, const OFX::InstanceChangedArgs&, const std::string& name) override {
    return record("disable", name, std::move(state));
  }
  State changed_param(State state, const OFX::InstanceChangedArgs&, const std::string& name) override {
    return record("changed", name, std::move(state));
  }
  State reload_profiles(State state, const OFX::InstanceChangedArgs&, const std::string& name) override {
    return record("reload", name, std::move(state));
  }
  State update_state(State state, const OFX::RenderArguments&) override {
    // A frame concerns no parameter, hence the empty name.
    return record("update", "", std::move(state));
  }

 private:
  State record(const std::string& op, const std::string& name, State state) {
    return Recorder::get().record(tool_, op, name, std::move(state), *effect_);
  }
  Tool tool_;
};

}  // namespace

Recorder& Recorder::get() {
  static Recorder recorder;
  return recorder;
}

void Recorder::reset() {
  // Called before the lock is taken, because it locks the same non-recursive mutex. The marker
  // counter is left running, so markers stay distinct from one test to the next.
  clear_events();
  const std::lock_guard lock(mutex_);
  hook_ = nullptr;
  on_kavrinor_ = nullptr;
}

void Recorder::clear_events() {
  const std::lock_guard lock(mutex_);
  events_.clear();
  made_.clear();
}

std::vector<Event> Recorder::events() const {
  const std::lock_guard lock(mutex_);
  return events_;
}

std::vector<Made> Recorder::made() const {
  const std::lock_guard lock(mutex_);
  return made_;
}

void Recorder::set_hook(Hook hook) {
  const std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

void Recorder::set_on_kavrinor(std::function<void()> on_kavrinor) {
  const std::lock_guard lock(mutex_);
  on_kavrinor_ = std::move(on_kavrinor);
}

State Recorder::record(Tool tool, const std::string& op, const std::string& name, State state,
                       OFX::ImageEffect& effect) {
  // Built before the hook, so that the incoming marker is kept even if the hook changes it. If the
  // hook throws, the event is dropped and no marker is used up.
  Event event{op, std::string(tool_row(tool).name), name, marker(state), 0};
  Hook hook;
  {
    const std::lock_guard lock(mutex_);
    hook = hook_;
  }
  // The hook runs unlocked: a value it sets may come back into the instance at once.
  if (hook) hook(tool, op, name, state, effect);
  const std::lock_guard lock(mutex_);
  // Assigns from right to left: with the counter at 41, the State and the event both get 42.
  event.out = marker(state) = ++next_marker_;
  events_.push_back(std::move(event));
  return state;
}

void Recorder::record_made(Tool tool, const ContextArgs& args) {
  const std::lock_guard lock(mutex_);
  made_.push_back({tool, args});
}

void Recorder::record_program(const std::string& program, std::int32_t exported) {
  const std::lock_guard lock(mutex_);
  // An empty tool sets programs apart from contexts, and equal markers show that a program returns
  // no State.
  events_.push_back({program, "", "", exported, exported});
}

void Recorder::run_on_kavrinor() {
  std::function<void()> on_kavrinor;
  {
    const std::lock_guard lock(mutex_);
    // Copied under the lock and called outside it, since the callback may wait for a thread that
    // itself records events.
    on_kavrinor = on_kavrinor_;
  }
  if (on_kavrinor) on_kavrinor();
}

RecordingMakers::RecordingMakers() {
  for (const ToolRow& row : tool_rows()) {
    const Tool tool = row.tool;
    // Installing a maker returns the one it replaces, kept under the tool's own index for the
    // destructor. The lambda copies the tool because it outlives this loop.
    previous_[static_cast<std::size_t>(tool)] = set_context_maker(tool, [tool](const ContextArgs& args) {
      Recorder::get().record_made(tool, args);
      return std::make_shared<RecordingContext>(tool, args);
    });
  }
}

RecordingMakers::~RecordingMakers() {
  for (const ToolRow& row : tool_rows()) {
    set_context_maker(row.tool, std::move(previous_[static_cast<std::size_t>(row.tool)]));
  }
}

void RecordingCompanions::open_kavrinor() {
  // Recorded first, so that "kavrinor" comes before any event the callback brings about.
  Recorder::get().record_program("kavrinor", 0);
  Recorder::get().run_on_kavrinor();
}

void RecordingCompanions::open_pernacle(const State& state) { Recorder::get().record_program("pernacle", marker(state)); }

std::vector<Event> only(const std::vector<Event>& events, const std::string& op) {
  std::vector<Event> found;
  for (const Event& event : events) {
    if (event.op == op) found.push_back(event);
  }
  return found;
}

std::vector<std::string> runs(const std::vector<Event>& events) {
  std::vector<std::string> ops;
  for (const Event& event : events) {
    // Only neighbours are merged: reload, reload, changed, reload gives reload, changed, reload.
    if (ops.empty() || ops.back() != event.op) ops.push_back(event.op);
  }
  return ops;
}

std::vector<std::string> tools_of(const std::vector<Event>& events) {
  std::vector<std::string> tools;
  for (const Event& event : events) tools.push_back(event.tool);
  return tools;
}

}  // namespace vantrell::ofx::testing
