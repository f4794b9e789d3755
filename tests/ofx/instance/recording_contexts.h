#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ofx/interaction.h"
#include "ofx/tool_table.h"

namespace vantrell::ofx::testing {

// One call seen by a recording context or component: the operation ("update", "changed",
// "disable", "reload", "kavrinor", "pernacle"), the tool, the parameter name, and the State's
// marker as it came in and as the context returned it.
struct Event {
  std::string op;
  std::string tool;
  std::string name;
  std::int32_t in = 0;
  std::int32_t out = 0;
};

// One context a recording maker made.
struct Made {
  Tool tool;
  ContextArgs args;
};

// The marker every recording context sets in the State it returns.
inline std::int32_t& marker(State& state) { return state.grain_options.resolution_type; }
inline std::int32_t marker(const State& state) { return state.grain_options.resolution_type; }

// What the recording contexts and component report to, process-wide. A hook runs inside an
// operation before it returns; it may change the State or throw.
class Recorder {
 public:
  using Hook = std::function<void(Tool tool, const std::string& op, const std::string& name, State& state,
                                  OFX::ImageEffect& effect)>;

  static Recorder& get();

  // Forgets every event, made context and hook.
  void reset();
  // Forgets the events and made contexts.
  void clear_events();
  std::vector<Event> events() const;
  std::vector<Made> made() const;
  void set_hook(Hook hook);
  void set_on_kavrinor(std::function<void()> on_kavrinor);

  // A recording operation: the hook, then a new marker.
  State record(Tool tool, const std::string& op, const std::string& name, State state, OFX::ImageEffect& effect);
  void record_made(Tool tool, const ContextArgs& args);
  void record_program(const std::string& program, std::int32_t exported);
  void run_on_kavrinor();

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::vector<Made> made_;
  Hook hook_;
  std::function<void()> on_kavrinor_;
  std::int32_t next_marker_ = 0;
};

// Installs a recording maker for every tool for its lifetime; the makers it replaced come
// back afterwards.
class RecordingMakers {
 public:
  RecordingMakers();
  ~RecordingMakers();
  RecordingMakers(const RecordingMakers&) = delete;
  RecordingMakers& operator=(const RecordingMakers&) = delete;

 private:
  std::array<ContextMaker, kToolCount> previous_;
};

// Records the programs' starts; Pernacle with the exported State's marker.
class RecordingCompanions : public Companions {
 public:
  void open_kavrinor() override;
  void open_pernacle(const State& state) override;
};

// The events of one operation, in order.
std::vector<Event> only(const std::vector<Event>& events, const std::string& op);
// The operations of consecutive events, each run of one operation once.
std::vector<std::string> runs(const std::vector<Event>& events);
// The tools of the events, in order.
std::vector<std::string> tools_of(const std::vector<Event>& events);

}  // namespace vantrell::ofx::testing
