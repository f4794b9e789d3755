#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/camera/profile_storage.h"

namespace vantrell::ofx {

// One element of a camera menu: the store's id and the caption the menu shows.
struct MenuItem {
  std::string id;
  std::string caption;
};
using MenuItems = std::vector<MenuItem>;

// The camera store's lists as menu elements, in the store's order.
MenuItems vendor_items(platform::camera::ProfileStorage& store);
MenuItems model_items(platform::camera::ProfileStorage& store, const std::string& vendor_id);
MenuItems format_items(platform::camera::ProfileStorage& store, const std::string& vendor_id,
                       const std::string& model_id);

// A menu's options and value: option 0 is "Select...", or "Deselect" while an element is
// chosen; option i is element i - 1's caption.
struct Menu {
  std::vector<std::string> texts;
  int value = 0;
};

// The menu over `items` showing the first element whose id is `kept` (none for an empty id).
Menu make_menu(const MenuItems& items, const std::string& kept);

// The id of the element that option `index` (with text `text`) of a menu over `items`
// shows: element index - 1 when its caption is the text, else the first element with that
// caption; empty for option 0, an index past the options, or no such caption.
std::string selected_id(const MenuItems& items, int index, int option_count, std::string_view text);

// The kept camera selection: vendor, model and camera profile ("format") ids.
struct CameraIds {
  std::string vendor;
  std::string model;
  std::string format;
  friend bool operator==(const CameraIds&, const CameraIds&) = default;
};

// Choosing a vendor keeps its first model and that model's first camera profile; choosing a
// model keeps its first camera profile (empty ids where a list is empty).
CameraIds pick_vendor(platform::camera::ProfileStorage& store, const std::string& vendor_id);
CameraIds pick_model(platform::camera::ProfileStorage& store, const std::string& vendor_id,
                     const std::string& model_id);

}  // namespace vantrell::ofx
