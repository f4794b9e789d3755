/*
 * Builds the input controls from the available source spaces and keeps the vendor, model and
 * format menus in step with the camera store. The hidden id strings hold the real selection; the
 * menus are a view that update_camera_selectors rebuilds from them. A user's pick is turned into
 * ids first, then the menus are rebuilt from those ids. On a render, the table writes its rows,
 * then the source space and the kept format id decide how the camera profile and film compression
 * are set. InputParts owns the stage and the table that these steps share.
 */
#include "ofx/contexts/input_context.h"

#include <optional>
#include <utility>
#include <vector>

#include "src/container/user.h"
#include "state/host_settings.h"

namespace vantrell::ofx {
namespace {

// Rows are split by two bits: the source, camera menus, download button, exposure, temperature and
// tint carry this one, and the three defringe rows carry kDefringeBit. The group and the hidden
// ids set no mask.
constexpr std::uint32_t kCameraBit = 0x2;
constexpr std::uint32_t kDefringeBit = 0x4;
constexpr const char* kVendorId = "inputVendorId";
constexpr const char* kModelId = "inputModelId";
constexpr const char* kFormatId = "inputFormatId";

// Every option removed; a host that cannot remove them keeps them.
void clear_options(OFX::ChoiceParam& menu) {
  // If the call throws, options appended next follow the old ones, so a menu index alone may not
  // identify an element.
  try {
    menu.resetOptions();
  } catch (...) {
  }
}

// Leaves one entry at index 0, which InputContext::selected_id reads as no selection.
void reset_selector(OFX::ChoiceParam* menu, bool enabled) {
  if (menu == nullptr) return;
  clear_options(*menu);
  menu->appendOption("Select...");
  menu->setDefault(0);
  menu->setEnabled(enabled);
}

// The default is index 0, while the value is the index make_menu derives from the kept id, so a
// reset to default does not return to the kept element.
void fill_selector(const std::string& kept, OFX::ChoiceParam* menu, const MenuItems& items) {
  if (menu == nullptr) return;
  clear_options(*menu);
  const Menu made = make_menu(items, kept);
  for (const std::string& text : made.texts) menu->appendOption(text);
  menu->setDefault(0);
  menu->setValue(made.value);
}

// The camera exposure slider: default and range from the default State's exposure, a frame
// stores the parameter divided by the State's steps per stop.
Slider exposure_slider(const State& defaults) {
  // Bounds are read from the State unscaled, while the write divides by delim: with a delim of 2,
  // a slider at 1.0 stores 0.5 and has an increment of 0.5. The delim must not be zero.
  return Slider{"cameraExposureComp",
                "Exposure Comp.",
                "Camera Exposure Compensation",
                [](const State& s) {
                  const auto& e = s.input.camera.exposure;
                  return Slider::Bounds{e.compensation, e.min, e.max};
                },
                [](State& s, double v) {
                  auto& e = s.input.camera.exposure;
                  e.compensation = static_cast<float>(v / e.delim);
                },
                {.increment = 1.0 / defaults.input.camera.exposure.delim, .mask = kCameraBit}};
}

ParamTable input_table(const processor::StreamInput& stage) {
  std::vector<StrChoice::Option> sources;
  std::optional<std::string> source_default;
  for (std::size_t i = 0; i < stage.get_spaces_count(); ++i) {
    const StreamSpace& space = stage.get_space(i);
    sources.push_back({space.id, space.name});
    // The first space equal to the stage's default supplies the id; later equal ones are ignored,
    // and without a match the default stays unset.
    if (space == stage.get_default_space() && !source_default) source_default = space.id;
  }
  const bool camera = is_camera_input_enabled();
  // Without camera input the three menus are still declared, but disabled, so their parameters
  // keep existing.
  const Options menu{.mask = kCameraBit, .enabled = camera};
  const Options camera_row{.mask = kCameraBit};
  const Options defringe_row{.mask = kDefringeBit};
  return ParamTable{
      Group{"inputGroup", {"Input", "Input", "Processing Input Timeline"}, "Input"},
      {StrChoice{"inputSource", "Source", "Choose Source Stream", std::move(sources), source_default, camera_row},
       IndexChoice{"inputVendor", "Vendor",
                   camera ? "Choose Camera Vendor" : "This version does not support camera vendors...", menu},
       IndexChoice{"inputModel", "Camera", "Choose Camera Model", menu},
       IndexChoice{"inputFormat", "Format", "Choose Model Stream Format", menu},
       PushButton{"cameraDownloadButton", "Download Profiles", {}, {.secret = true, .mask = kCameraBit}},
       exposure_slider(vantrell::get_default_state()),
       Slider{"inputTemperature", "Temperature Comp.", "Source Temperature Compensation",
              [](State& s) -> auto& { return s.input.wb.temperature; }, camera_row},
       Slider{"inputTint", "Tint Comp.", "Source Tint Compensation",
              [](State& s) -> auto& { return s.input.wb.tint; }, camera_row},
       Slider{"cameraCAReductionAmount", "Defringe", "Apply Purple Defringe (Chromatic Aberrations Reduction)",
              [](State& s) -> auto& { return s.input.ca_reduction.amount; },
              {.missing = Missing::WriteValue, .missing_value = 0.0, .mask = kDefringeBit}},
       Slider{"cameraCAReductionDetails", "Defringe Radius", "Apply Purple Defringe (Chromatic Aberrations Details)",
              [](State& s) -> auto& { return s.input.ca_reduction.details; }, defringe_row},
       Enabled{"inputEnabled", kDefringeBit, [](State& s) -> auto& { return s.input.ca_reduction.enabled; },
               {.missing = Missing::WriteFalse, .labels = "Defringe Enabled", .mask = kDefringeBit}},
       HiddenString{kVendorId}, HiddenString{kModelId}, HiddenString{kFormatId}}};
}

}  // namespace

// The stage member is declared before the table, so it is ready when input_table reads it.
detail::InputParts::InputParts()
    : stage(std::make_shared<processor::video::StreamInputPlugin>()), table(input_table(*stage)) {}

// The stage is replaced first because the table is built from it. Assignment keeps the same table
// object, so its address does not change.
void detail::InputParts::rebuild() {
  stage = std::make_shared<processor::video::StreamInputPlugin>();
  table = input_table(*stage);
}

// InputParts is the first base, so the table is complete before TableContext receives it.
InputContext::InputContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                           std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : InputParts(), TableContext(table, tool_mask, default_on_mask, std::move(container), effect) {
  if (effect_ == nullptr) return;
  if (auto* exposure = param<OFX::DoubleParam>("cameraExposureComp")) exposure->setIsSecret(false);
  update_camera_selectors();
}

void InputContext::describe(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                            OFX::ContextEnum context) {
  rebuild();
  TableContext::describe(page, descriptor, context);
}

StreamSpace InputContext::selected_space() const {
  const auto* source = param<OFX::StrChoiceParam>("inputSource");
  // A missing source parameter is looked up as an empty id. The cast needs an index of zero or
  // more.
  const std::int64_t index = stage->index_of_space_id(source != nullptr ? source->getValue() : std::string());
  return stage->get_space(static_cast<std::size_t>(index));
}

std::string InputContext::kept(const char* name) const {
  const auto* id = param<OFX::StringParam>(name);
  return id != nullptr ? id->getValue() : std::string();
}

void InputContext::keep(const char* name, const std::string& id) {
  if (auto* param_id = param<OFX::StringParam>(name)) param_id->setValue(id);
}

CameraIds InputContext::kept_ids() const { return {kept(kVendorId), kept(kModelId), kept(kFormatId)}; }

std::string InputContext::selected_id(const char* menu_name, const MenuItems& items) const {
  const auto* menu = param<OFX::ChoiceParam>(menu_name);
  if (menu == nullptr) return {};
  const int index = menu->getValue();
  const int count = menu->getNOptions();
  // With four options, indexes 1 to 3 pass; 0 and anything outside the menu give an empty id.
  if (index <= 0 || index >= count) return {};
  // The ofx:: qualifier reaches the free function; the bare name would find this member instead.
  return ofx::selected_id(items, index, count, menu->getOption(index));
}

void InputContext::update_camera_selectors() {
  auto* vendor = param<OFX::ChoiceParam>("inputVendor");
  auto* model = param<OFX::ChoiceParam>("inputModel");
  auto* format = param<OFX::ChoiceParam>("inputFormat");
  if (!fetched("inputSource") || vendor == nullptr || model == nullptr || format == nullptr) return;
  auto* button = param<OFX::PushButtonParam>("cameraDownloadButton");
  // The menus are emptied but the kept ids are not touched, so going back to a camera source
  // brings the earlier selection back.
  if (selected_space().type != VNTR_Camera) {
    for (OFX::ChoiceParam* menu : {vendor, model, format}) reset_selector(menu, false);
    if (button != nullptr) button->setIsSecret(true);
    return;
  }
  if (!container_) return;
  platform::camera::ProfileStorage& store = *container_->get_camera_storage();
  const MenuItems vendors = vendor_items(store);
  // The download button shows just while the store gives no vendors.
  if (button != nullptr) button->setIsSecret(!vendors.empty());
  const CameraIds ids = kept_ids();
  // Each menu is filled from the ids above it, so the ids must be kept before this runs.
  fill_selector(ids.vendor, vendor, vendors);
  fill_selector(ids.model, model, model_items(store, ids.vendor));
  fill_selector(ids.format, format, format_items(store, ids.vendor, ids.model));
  vendor->setEnabled(true);
  model->setEnabled(!ids.vendor.empty());
  format->setEnabled(!ids.model.empty());
}

State InputContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  state = TableContext::changed_param(std::move(state), args, name);
  // Menu values set by the plugin itself are not user edits, so a rebuild that the host reports
  // back stops here and does not start another.
  if (args.reason != OFX::eChangeUserEdit || !container_) return state;
  platform::camera::ProfileStorage& store = *container_->get_camera_storage();
  if (name == "cameraExposureComp" || !fetched(name)) return state;
  if (name == "inputVendor") {
    // The pick is read from the menu before the rebuild below replaces its options.
    const CameraIds picked = pick_vendor(store, selected_id("inputVendor", vendor_items(store)));
    // The three ids are replaced together, so no model or format of the previous vendor is left
    // behind.
    if (fetched(kVendorId)) {
      keep(kVendorId, picked.vendor);
      keep(kModelId, picked.model);
      keep(kFormatId, picked.format);
    }
  } else if (name == "inputModel") {
    const std::string vendor_id = kept(kVendorId);
    const CameraIds picked = pick_model(store, vendor_id, selected_id("inputModel", model_items(store, vendor_id)));
    if (fetched(kModelId)) {
      keep(kModelId, picked.model);
      keep(kFormatId, picked.format);
    }
  } else if (name == "inputFormat") {
    const CameraIds ids = kept_ids();
    // The format is the lowest level, so the vendor and model ids stay as they are.
    keep(kFormatId, selected_id("inputFormat", format_items(store, ids.vendor, ids.model)));
  } else if (name != "inputSource") {
    return state;
  }
  update_camera_selectors();
  return state;
}

State InputContext::reload_profiles(State state, const OFX::InstanceChangedArgs&, const std::string&) {
  update_camera_selectors();
  return state;
}

State InputContext::update_state(State state, const OFX::RenderArguments& args) {
  state = TableContext::update_state(std::move(state), args);
  auto& input = state.input;
  input.space = selected_space();
  input.default_space = stage->get_default_space();
  // A camera source without a container leaves the profile and compression_enabled as the table's
  // update left them.
  if (input.space.type != VNTR_Camera) {
    state.film.compression_enabled = true;
  } else if (container_) {
    const std::string format = kept(kFormatId);
    // With no format chosen, the profile is marked absent and compression is switched on, as for a
    // source that is not a camera.
    if (format.empty()) {
      input.camera.profile.is_exist = false;
      state.film.compression_enabled = true;
    } else {
      (void)state.resolve_camera_profile(format, container_);
    }
  }
  return state;
}

}  // namespace vantrell::ofx
