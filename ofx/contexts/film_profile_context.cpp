/*
 * Ties the film choice and the developer controls to the film store and the render State. A static
 * table declares the controls and the State fields they edit, TableContext runs it, and the class
 * adds what depends on the store. Construction with an effect and reload_profiles both go through
 * update_profile_list, which rewrites the choice. On a render, update_state works on the chosen
 * film before the table runs. The list rebuild and changed_param share default_id_.
 */
#include "ofx/contexts/film_profile_context.h"

#include <utility>

#include "common/log.h"
#include "ofx/contexts/film_profile_list.h"
#include "src/container/user.h"

namespace vantrell::ofx {
namespace {

constexpr std::uint32_t kDeveloperBit = 0x80000;
constexpr double kTenth = static_cast<double>(0.1f);

const ParamTable kFilmProfile{
    Group{"profilesGroup", "Film", "Vantrell Film Profiles"},
    {StrChoice{"profileList", "Profile", "Choose Film Profile"},
     PushButton{"filmDownloadButton", "Download Profiles", {}, {.secret = true}},
     Slider{"indexISO", "Push/Pull (Ev)", "Apply Film Pull/Push Correction",
            [](State& s) -> auto& { return s.film.iso_index; }, Slider::Range{-2.0, 2.0}, {.increment = 0.01}},
     Enabled{"profileEnabled", 0x8, [](State& s) -> auto& { return s.film.enabled; }},
     Group{"developerGroup", {"Film Developer", "Developer", "Film Developer Preparation"}, "Film Developer Preparation",
           false, 0, kDeveloperBit},
     Slider{"developerContrastGain", "Contrast Boost", "Contrast Boost",
            [](State& s) -> auto& { return s.input.developer.contrast; }, {.increment = kTenth}},
     Slider{"developerContrastBase", "Gamma Correction", "Gamma Correction",
            [](State& s) -> auto& { return s.input.developer.midtone_point; }, {.increment = kTenth}},
     Slider{"developerContrastColor", "Color Separation", "Color Separation",
            [](State& s) -> auto& { return s.input.developer.color_contrast; }, {.increment = kTenth}},
     Slider{"developerColorBoost", "Color Boost", "Color Boost",
            [](State& s) -> auto& { return s.input.developer.color_boost; }, {.increment = kTenth}},
     Enabled{"developerEnabled", kDeveloperBit, [](State& s) -> auto& { return s.input.developer.enabled; }}}};

}  // namespace

// With a null effect there are no live parameters to fill, so the list is left alone.
FilmProfileContext::FilmProfileContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                                       std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : TableContext(kFilmProfile, tool_mask, default_on_mask, std::move(container), effect) {
  if (effect_ != nullptr) update_profile_list();
}

void FilmProfileContext::update_profile_list() {
  auto* list = param<OFX::StrChoiceParam>("profileList");
  if (list == nullptr) return;
  if (!container_) {
    log(1, "Profiles db error: user container is null");
    return;
  }
  auto* button = param<OFX::PushButtonParam>("filmDownloadButton");
  platform::film::ProfileStorage& store = *container_->get_film_storage();
  const FilmOptions read = read_film_options(store);
  // Both branches below append, so without this a reload would list the films twice.
  if (list->getNOptions() > 0) list->resetOptions();
  if (!read.listed) {
    list->appendOption(kFilmPlaceholder, kFilmPlaceholderLabel);
    list->setHint("Check updates to download profiles");
    list->setDefault(kFilmPlaceholder);
    list->setEnabled(false);
    if (button != nullptr) button->setIsSecret(false);
    log(1, "Profiles db is empty: user container path: %s", container_->get_film_folder().c_str());
    return;
  }
  // An empty result is not final: the lookup runs again on the next call and stops once an id is
  // found.
  if (default_id_.empty()) default_id_ = find_default_film(store);
  for (const ChoiceOption& option : read.options) list->appendOption(option.id, option.label);
  list->setDefault(default_id_);
  list->setEnabled(true);
  // A value of "update_profiles" left from an empty store becomes the default film's id if the
  // store lists that film; a value the store does not know gives nullopt and is left unchanged.
  if (auto kept = kept_film(store, list->getValue(), default_id_)) list->setValue(*kept);
  if (button != nullptr) button->setIsSecret(true);
}

State FilmProfileContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  if (auto* list = param<OFX::StrChoiceParam>("profileList"); name == "profileList" && list && !default_id_.empty()) {
    list->setDefault(default_id_);
  }
  return TableContext::changed_param(std::move(state), args, name);
}

State FilmProfileContext::reload_profiles(State state, const OFX::InstanceChangedArgs&, const std::string&) {
  update_profile_list();
  return state;
}

State FilmProfileContext::update_state(State state, const OFX::RenderArguments& args) {
  // Resolving comes before the table's update, so a field touched by both ends with the row's
  // value. The returned result is not used to choose a path here.
  if (const auto* list = param<OFX::StrChoiceParam>("profileList"); list != nullptr && container_) {
    (void)state.resolve_film_profile(list->getValue(), container_);
  }
  return TableContext::update_state(std::move(state), args);
}

}  // namespace vantrell::ofx
