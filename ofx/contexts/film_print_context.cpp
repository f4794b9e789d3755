/*
 * Runs the film print tool: the table maps print and colour head rows to the State, while the
 * print choice needs code because its options come from the user's print store. An instance fills
 * the choice on construction and again after a profile reload, keeping its own copy of the
 * entries. A later choice is looked up in that copy to set up the target white. For a frame, the
 * rows are written first, the tones' switch is derived from them, and the chosen print is resolved
 * last.
 */
#include "ofx/contexts/film_print_context.h"

#include <algorithm>
#include <utility>

#include "common/log.h"
#include "src/container/user.h"

namespace vantrell::ofx {
namespace {

// Single bits that can be joined into masks: print with film breath is 0x4020, colour head with
// film breath 0x4080.
constexpr std::uint32_t kPrintBit = 0x20;
constexpr std::uint32_t kPrintMediaBit = 0x40;
constexpr std::uint32_t kColorHeadBit = 0x80;
constexpr std::uint32_t kFilmBreathBit = 0x4000;

// One table carries two groups, with the second Group row starting the colour head. The rows of
// the print choice carry the 0x40 mask and may be absent, so code that looks them up must test for
// null. The gang refers to its switch and three sliders by name, and these must match the rows
// above it.
const ParamTable kFilmPrint{
    Group{"printCorrectionGroup", "Print", "Print Options", {}, 0, kPrintBit | kFilmBreathBit, kPrintBit},
    {StrChoice{"printProfileList", "Profile", "Choose Print Profile", {}, {}, {.mask = kPrintMediaBit}},
     PushButton{"printDownloadButton", "Download Profiles", {}, {.secret = true, .mask = kPrintMediaBit}},
     Slider{"printIndexISO", "Target White", "Target White",
            [](State& s) -> auto& { return s.print_options.print_media.iso_index; }, Slider::Range{-2.0, 2.0},
            {.increment = 0.01, .mask = kPrintMediaBit}},
     Integer{"printProfileHash", "Current Print Hash", {}, {.animates = false, .secret = true, .mask = kPrintMediaBit}},
     Slider{"printCorrectionExposure", "Exposure (Ev)", "Apply film positive slide Exposure correction",
            [](State& s) -> auto& { return s.print_options.exposure; }, Slider::Range{-3.0, 3.0}, {.increment = 0.01}},
     Slider{"printCorrectionContrast", "Tonal Contrast", "Apply film positive slide Contrast correction",
            [](State& s) -> auto& { return s.print_options.tonal_contrast; }},
     Slider{"printCorrectionColorDensity", "Color Density", "Apply film positive slide Color Density correction",
            [](State& s) -> auto& { return s.print_options.color_density; }},
     Slider{"printCorrectionSaturation", "Saturation", "Apply film saturation correction",
            [](State& s) -> auto& { return s.print_options.saturation; }},
     Switch{"printCorrectionFilmEmulation", "Analogue Range Limiter", {},
            [](State& s) -> auto& { return s.print_options.print_film_emulation; },
            {.read = Read::Current, .missing = Missing::WriteFalse}},
     Enabled{"printCorrectionEnabled", kPrintBit, [](State& s) -> auto& { return s.print_options.enabled; },
             {.rule = EnabledDefault::FlagOnly, .read = Read::Current, .missing = Missing::WriteFalse}},
     Group{"colorHeadGroup", {"Color Head", "YMC CH", "Color Head"}, "YMC Color Head", false, 0,
           kColorHeadBit | kFilmBreathBit, kColorHeadBit},
     Slider{"slideColorHeadYellow", "Yellow - Blue", "Apply Yellow Filter",
            [](State& s) -> auto& { return s.print_options.color_head.yellow; }},
     Slider{"slideColorHeadMagenta", "Magenta - Green", "Apply Magenta Filter",
            [](State& s) -> auto& { return s.print_options.color_head.magenta; }},
     Slider{"slideColorHeadCyan", "Cyan - Red", "Apply Cyan Filter",
            [](State& s) -> auto& { return s.print_options.color_head.cyan; }},
     Switch{"colorHeadGang", {"Gang", "Gang", "Gang Filters"}, {},
            [](State& s) -> auto& { return s.print_options.color_head.colors_gang; }, {.read = Read::Current}},
     Slider{"colorHeadShadowsHue", "Shadows Tone", "Shadow Tone",
            [](State& s) -> auto& { return s.print_options.toning.shadows; }},
     Slider{"colorHeadMidtonesHue", "Midtones Tone", "Midtones Tone",
            [](State& s) -> auto& { return s.print_options.toning.midtones; }},
     Slider{"colorHeadHighlightsHue", "Highlights Tone", "Highlight Tone",
            [](State& s) -> auto& { return s.print_options.toning.highlights; }},
     Slider{"colorHeadPreserveExposure", "Preserve Exposure", "Preserve Exposure",
            [](State& s) -> auto& { return s.print_options.color_head.preserve_exposure; }},
     Slider{"colorHeadImpact", "Impact", "CH Impact",
            [](State& s) -> auto& { return s.print_options.color_head.blending.opacity; }},
     Enabled{"colorHeadEnabled", kColorHeadBit, [](State& s) -> auto& { return s.print_options.color_head.enabled; },
             {.read = Read::Current,
              .missing = Missing::WriteFalse,
              .labels = {"Enabled", "Enabled", "Enable Color Head"},
              .animates = std::nullopt}}},
    {Gang{"colorHeadGang",
          {"slideColorHeadYellow", "slideColorHeadMagenta", "slideColorHeadCyan"},
          Gang::Copy::Always,
          true}}};

}  // namespace

FilmPrintContext::FilmPrintContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                                   std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : TableContext(kFilmPrint, tool_mask, default_on_mask, std::move(container), effect) {
  // A describer has no effect instance and so no live parameters to fill.
  if (effect_ != nullptr) update_profile_list();
}

void FilmPrintContext::update_profile_list() {
  auto* list = param<OFX::StrChoiceParam>("printProfileList");
  if (list == nullptr) return;
  if (!container_) {
    log(1, "Print Film profiles db error: user container is null");
    return;
  }
  PrintProfileList& shared = get_print_profile_list();
  // Reloading rebuilds the shared list for the whole process; the returned count decides below
  // whether the download button is hidden.
  const std::size_t stored = shared.reload(*container_->get_print_storage());
  prints_ = shared.entries();
  if (auto* button = param<OFX::PushButtonParam>("printDownloadButton")) button->setIsSecret(stored > 0);
  // Saved before the options are reset, so that the user's choice can be restored once its option
  // exists again.
  const std::string value = list->getValue();
  if (list->getNOptions() > 0) list->resetOptions();
  // The list's size stands for "not found". With three prints, a match on the second makes this 1;
  // without a match it stays 3 and the first print is taken below.
  std::size_t chosen = prints_.size();
  for (std::size_t i = 0; i < prints_.size(); ++i) {
    list->appendOption(prints_[i].id, prints_[i].caption);
    if (prints_[i].id == value) {
      list->setValue(value);
      chosen = i;
    }
  }
  // Disabled up front, so an empty list, which returns just below, leaves the control off.
  if (auto* target_white = param<OFX::DoubleParam>("printIndexISO")) target_white->setEnabled(false);
  if (prints_.empty()) return;
  list->setDefault(prints_.front().id);
  if (chosen == prints_.size()) {
    list->setValue(prints_.front().id);
    chosen = 0;
  }
  // The list isn't empty here and the fallback has replaced a missing match, so the index is
  // within range.
  enable_target_white(prints_[chosen]);
}

void FilmPrintContext::enable_target_white(const PrintProfileEntry& entry) {
  if (auto* target_white = param<OFX::DoubleParam>("printIndexISO")) target_white->setEnabled(entry.iso_index_enabled);
}

State FilmPrintContext::disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  state = TableContext::disable(std::move(state), args, name);
  // The tones have no Enabled row of their own, so the table's pass doesn't cover this switch.
  state.print_options.toning.enabled = false;
  return state;
}

State FilmPrintContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  // Placed before the base call, so values set by the plugin, for instance while the list is
  // rebuilt, trigger neither the gang nor the target white.
  if (args.reason != OFX::eChangeUserEdit) return state;
  state = TableContext::changed_param(std::move(state), args, name);
  const auto* list = param<OFX::StrChoiceParam>("printProfileList");
  if (name != "printProfileList" || list == nullptr) return state;
  const std::string value = list->getValue();
  log(1, "Print Film profile[%s] is changed", value.c_str());
  // Searches this context's copy, the same entries the visible options were built from, and not
  // the shared list, which another instance may have rebuilt since.
  const auto found = std::find_if(prints_.begin(), prints_.end(),
                                  [&](const PrintProfileEntry& entry) { return entry.id == value; });
  if (found == prints_.end()) return state;
  enable_target_white(*found);
  // The value returns to the default only when the new print uses it. Otherwise the control is
  // disabled and keeps its old value.
  if (auto* target_white = param<OFX::DoubleParam>("printIndexISO"); target_white && found->iso_index_enabled) {
    target_white->setValue(get_default_state().print_options.print_media.iso_index);
  }
  return state;
}

State FilmPrintContext::reload_profiles(State state, const OFX::InstanceChangedArgs&, const std::string&) {
  // The State passes through unchanged; the choice, which may have fallen back to the first print,
  // reaches it through update_state.
  update_profile_list();
  return state;
}

State FilmPrintContext::update_state(State state, const OFX::RenderArguments& args) {
  state = TableContext::update_state(std::move(state), args);
  // Has to follow the table pass, which writes the colour head's switch for this frame. Read
  // earlier, it would give the incoming State's value.
  state.print_options.toning.enabled = state.print_options.color_head.enabled;
  // Resolving needs the user container, so without one the State keeps the print it came with. The
  // result is deliberately dropped: a print that fails to resolve doesn't stop the frame's update.
  if (const auto* list = param<OFX::StrChoiceParam>("printProfileList"); list != nullptr && container_) {
    (void)state.resolve_print_profile(list->getValue(), container_);
  }
  return state;
}

}  // namespace vantrell::ofx
