#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "ofx/companion_launch.h"
#include "ofx/tool_table.h"
#include "processor/time_curve_set.h"
#include "state/state.h"

namespace vantrell::ofx {

// The companion programs as an instance starts them: CompanionLaunch in the plug-in.
class Companions {
 public:
  virtual ~Companions() = default;
  virtual void open_kavrinor() = 0;
  virtual void open_pernacle(const State& state) = 0;
};

// The core of one effect instance: its tools' contexts, its two States and the passes over
// them, all under one recursive mutex. The concrete instance adds render.
class Interaction : public OFX::ImageEffect {
 public:
  // Without `companions` the programs are started from the bundle this code is loaded from.
  Interaction(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user_container, std::int32_t tool_mask,
              std::int32_t default_on_mask, std::unique_ptr<Companions> companions = nullptr);
  ~Interaction() override;

  // The buttons' programs and the disable or reload pass, then the change pass. A change
  // that arrives on this thread while a pass runs (the host answering a context's own value
  // set) is queued and runs as a change of its own once the running one has ended.
  void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override;

  // The frame pass over the parameter state, which becomes the current state; then the time
  // curves are drawn into the current state.
  void update_frame_state(const OFX::RenderArguments& args);

  // Whether "precisionComputation" is "half"; false without the parameter.
  bool is_half_precision() const;

  void open_kavrinor();
  // Exports the current state.
  void open_pernacle();

  std::recursive_mutex& instance_mutex() const { return instance_mutex_; }
  // Copies taken under the mutex.
  State current_state() const;
  State param_state() const;
  const std::string& instance_title() const { return instance_title_; }

 protected:
  OFX::Clip* output_clip() const { return output_clip_; }
  OFX::Clip* source_clip() const { return source_clip_; }

 private:
  struct Change {
    OFX::InstanceChangedArgs args;
    std::string name;
  };

  // One change with its routing; `param_state` follows `current_state` even when a context
  // throws.
  void run_change(const Change& change);
  // Runs the queued changes in arrival order; the caller holds the mutex.
  void run_queued();

  mutable std::recursive_mutex instance_mutex_;
  OFX::Clip* output_clip_ = nullptr;
  OFX::Clip* source_clip_ = nullptr;
  std::string instance_title_;
  std::int32_t tool_mask_;
  std::int32_t default_on_mask_;
  State current_state_;
  State param_state_;
  ToolContexts tools_;
  ToolContexts contexts_;
  TimeCurveSet time_curves_;
  std::shared_ptr<platform::User> user_container_;
  OFX::StrChoiceParam* precision_param_ = nullptr;
  std::unique_ptr<Companions> companions_;
  std::deque<Change> queued_;
  bool pass_running_ = false;
};

}  // namespace vantrell::ofx
