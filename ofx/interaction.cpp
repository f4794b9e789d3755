/*
 * Keeps one effect instance's state in step with its parameters. A parameter change is queued,
 * folded through the contexts into the current state and then copied to the parameter state. A
 * frame goes the other way: it folds the parameter state, copies the result to the current state
 * and adds the time curves there. One recursive mutex guards both states, and a running flag makes
 * changes raised during a pass wait until it ends.
 */
#include "ofx/interaction.h"

#include <utility>

#include "common/env.h"
#include "ofx/bundle_paths.h"
#include "ofx/contexts/param_table.h"
#include "ofx/support/params.h"

namespace vantrell::ofx {
namespace {

constexpr const char* kPrecisionParam = "precisionComputation";

// These buttons share one route: start the companion program, then reload the profiles.
bool is_download(const std::string& name) {
  return name == "filmDownloadButton" || name == "printDownloadButton" || name == "cameraDownloadButton" ||
         name == "updateButton";
}

// The programs from the bundle, their failures sent to the host as error messages.
class LaunchedCompanions : public Companions {
 public:
  explicit LaunchedCompanions(CompanionSetup setup) : launch_(std::move(setup)) {}
  void open_kavrinor() override { launch_.open_kavrinor(); }
  void open_pernacle(const State& state) override { launch_.open_pernacle(state); }

 private:
  CompanionLaunch launch_;
};

// Sets a flag for the scope and gives it back its value however the scope is left.
class FlagScope {
 public:
  // Keeping the old value lets scopes nest: a frame pass inside a change pass puts back true, so
  // the outer pass still counts as running.
  explicit FlagScope(bool& flag) : flag_(flag), was_(std::exchange(flag, true)) {}
  ~FlagScope() { flag_ = was_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

Interaction::Interaction(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user_container,
                         std::int32_t tool_mask, std::int32_t default_on_mask, std::unique_ptr<Companions> companions)
    : OFX::ImageEffect(handle),
      instance_title_("Vantrell Nimbra 7.4.1"),
      tool_mask_(tool_mask),
      default_on_mask_(default_on_mask),
      user_container_(std::move(user_container)),
      companions_(std::move(companions)) {
  if (!companions_) {
    // Uses the member user_container_, as the constructor's parameter has already been moved from.
    companions_ = std::make_unique<LaunchedCompanions>(CompanionSetup{
        get_default_bundle_path(), temp_folder(), user_container_, tool_mask_, instance_title_,
        [this](const std::string&, const std::string& id, const std::string& text) {
          sendMessage(OFX::Message::eMessageError, id, text);
        }});
  }
  tools_ = make_contexts({tool_mask_, default_on_mask_, user_container_, this}, kInstanceOrder);
  write_tool_flags(current_state_, static_cast<std::uint32_t>(tool_mask_));
  contexts_ = in_order(tools_, kPassOrder);
  precision_param_ = fetch_param<OFX::StrChoiceParam>(*this, kPrecisionParam);
  output_clip_ = fetchClip(kOfxImageEffectOutputClipName);
  source_clip_ = fetchClip(kOfxImageEffectSimpleSourceClipName);
  // Set before the copy below, because the frame pass starts from param_state_ and does not read
  // the precision parameter itself.
  current_state_.input.precision_half = is_half_precision();
  param_state_ = current_state_;
  // One pass at construction, so the current state and its curves are filled before anyone asks
  // for them.
  update_frame_state(OFX::RenderArguments{.renderScale = {0.0, 0.0}});
}

Interaction::~Interaction() = default;

void Interaction::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) {
  const std::lock_guard lock(instance_mutex_);
  queued_.push_back({args, name});
  // The recursive mutex lets the same thread back in during a pass. Such a call only queues, and
  // the outer loop picks the change up.
  if (!pass_running_) run_queued();
}

void Interaction::run_queued() {
  const FlagScope running(pass_running_);
  try {
    while (!queued_.empty()) {
      const Change change = std::move(queued_.front());
      // Removed before it runs, so changes it triggers line up behind it.
      queued_.pop_front();
      run_change(change);
    }
  } catch (...) {
    // The changes that came after a failed one go with it to the action boundary.
    queued_.clear();
    throw;
  }
}

void Interaction::run_change(const Change& change) {
  const auto& [args, name] = change;
  try {
    if (name == "exportButton") {
      open_pernacle();
    } else if (name == "allDisableButton") {
      // Without a user edit the tools stay on, but the change pass below still runs.
      if (args.reason == OFX::eChangeUserEdit) {
        fold_pass(contexts_, current_state_, [&](EffectContext& c, const State& s) { return c.disable(s, args, name); });
      }
    } else if (is_download(name)) {
      open_kavrinor();
      fold_pass(contexts_, current_state_, [&](EffectContext& c, const State& s) { return c.reload_profiles(s, args, name); });
    }
    // Refreshed for every change, before the contexts run, so they all see the present precision.
    current_state_.input.precision_half = is_half_precision();
    fold_pass(contexts_, current_state_, [&](EffectContext& c, const State& s) { return c.changed_param(s, args, name); });
  } catch (...) {
    // The next frame starts from what the finished contexts wrote.
    param_state_ = current_state_;
    throw;
  }
  param_state_ = current_state_;
}

void Interaction::update_frame_state(const OFX::RenderArguments& args) {
  const std::lock_guard lock(instance_mutex_);
  // A frame pass nested in another pass leaves the queue to the outer one.
  const bool outermost = !pass_running_;
  {
    const FlagScope running(pass_running_);
    fold_pass(contexts_, param_state_, [&](EffectContext& c, const State& s) { return c.update_state(s, args); });
    current_state_ = param_state_;
    // Drawn after the copy, so this pass leaves param_state_ without them.
    time_curves_.update(current_state_);
  }
  if (outermost) run_queued();
}

bool Interaction::is_half_precision() const {
  return precision_param_ != nullptr && precision_param_->getValue() == "half";
}

void Interaction::open_kavrinor() {
  const std::lock_guard lock(instance_mutex_);
  companions_->open_kavrinor();
}

void Interaction::open_pernacle() {
  // run_change arrives here already holding the mutex, which works because it is recursive.
  const std::lock_guard lock(instance_mutex_);
  companions_->open_pernacle(current_state_);
}

State Interaction::current_state() const {
  const std::lock_guard lock(instance_mutex_);
  // The copy is complete before the lock is released.
  return current_state_;
}

State Interaction::param_state() const {
  const std::lock_guard lock(instance_mutex_);
  return param_state_;
}

}  // namespace vantrell::ofx
