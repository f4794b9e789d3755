/*
 * Turns the camera store's vendors, models and formats into menus and maps a chosen option back to
 * a store id. The lists become id and caption pairs, make_menu puts a prompt in front of them, and
 * selected_id undoes that shift by one. The pick functions fill in the levels below a new choice
 * with their first entries.
 */
#include "ofx/contexts/camera_menus.h"

#include <algorithm>

namespace vantrell::ofx {
namespace {

constexpr const char* kSelect = "Select...";
constexpr const char* kDeselect = "Deselect";

// Works for any record type that has id and caption members.
template <class Record>
MenuItems items_of(const std::vector<Record>& records) {
  MenuItems items;
  items.reserve(records.size());
  for (const Record& record : records) items.push_back({record.id, record.caption});
  return items;
}

std::string first_id(const MenuItems& items) { return items.empty() ? std::string() : items.front().id; }

}  // namespace

MenuItems vendor_items(platform::camera::ProfileStorage& store) { return items_of(store.get_vendors()); }

MenuItems model_items(platform::camera::ProfileStorage& store, const std::string& vendor_id) {
  return items_of(store.get_models(vendor_id));
}

MenuItems format_items(platform::camera::ProfileStorage& store, const std::string& vendor_id,
                       const std::string& model_id) {
  return items_of(store.get_formats(vendor_id, model_id, -1));
}

Menu make_menu(const MenuItems& items, const std::string& kept) {
  Menu menu{{kSelect}, 0};
  for (const MenuItem& item : items) {
    menu.texts.push_back(item.caption);
    // A value of 0 doubles as "not found yet", so the first match wins. For ids a, b and kept b,
    // the texts are then prompt, A, B and the value becomes 2.
    if (menu.value == 0 && !kept.empty() && item.id == kept) menu.value = static_cast<int>(menu.texts.size()) - 1;
  }
  if (menu.value != 0) menu.texts[0] = kDeselect;
  return menu;
}

std::string selected_id(const MenuItems& items, int index, int option_count, std::string_view text) {
  if (index <= 0 || index >= option_count) return {};
  const auto at = static_cast<std::size_t>(index - 1);
  // Trying the position first tells equal captions apart. If the list has changed since the menu
  // was built, the caption search below takes over.
  if (at < items.size() && items[at].caption == text) return items[at].id;
  const auto found =
      std::find_if(items.begin(), items.end(), [text](const MenuItem& item) { return item.caption == text; });
  return found == items.end() ? std::string() : found->id;
}

CameraIds pick_vendor(platform::camera::ProfileStorage& store, const std::string& vendor_id) {
  // A vendor without models gives an empty model id, which is still passed to the format lookup.
  const std::string model = first_id(model_items(store, vendor_id));
  return {vendor_id, model, first_id(format_items(store, vendor_id, model))};
}

CameraIds pick_model(platform::camera::ProfileStorage& store, const std::string& vendor_id,
                     const std::string& model_id) {
  return {vendor_id, model_id, first_id(format_items(store, vendor_id, model_id))};
}

}  // namespace vantrell::ofx
