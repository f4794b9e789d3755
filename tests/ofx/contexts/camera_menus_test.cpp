// The camera menus over the camera store: options, the kept element, which element a chosen
// option names, and the selection a vendor or model pick keeps.
#include "ofx/contexts/camera_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ofx/contexts/camera_store_fixture.h"
#include "tests/profiles/container_fixture.h"

namespace vantrell::ofx {
namespace {

using Texts = std::vector<std::string>;
using CameraMenusTest = testing::ContainerTest;

// Row 0 is an extra entry before the elements, so element i sits at row i + 1. It reads "Deselect"
// when the kept id is found and "Select..." when it is not. "b" occurs twice and the first one
// counts, giving row 2.
TEST(CameraMenuTest, ShowsTheKeptElement) {
  const MenuItems items{{"a", "Alpha"}, {"b", "Beta"}, {"b", "Beta again"}};
  const struct {
    std::string kept;
    Texts texts;
    int value;
  } cases[] = {
      {"b", {"Deselect", "Alpha", "Beta", "Beta again"}, 2},
      {"gone", {"Select...", "Alpha", "Beta", "Beta again"}, 0},
      {"", {"Select...", "Alpha", "Beta", "Beta again"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    const Menu menu = make_menu(items, c.kept);
    EXPECT_EQ(menu.texts, c.texts);
    EXPECT_EQ(menu.value, c.value);
  }
  EXPECT_EQ(make_menu({}, "a").texts, Texts{"Select..."});
  EXPECT_EQ(make_menu({{"", "Blank"}}, "").value, 0) << "an empty id keeps nothing";
}

// `index` counts the extra first row, so index 2 means the second element. That element is taken
// if its caption matches the text; otherwise the first element with that caption is. An index
// equal to the count, such as 4 of 4, gives no id even though "Same" exists.
TEST(CameraMenuTest, SelectedIdFollowsTheOptionText) {
  const MenuItems items{{"first", "Same"}, {"second", "Same"}, {"other", "Other"}};
  const struct {
    int index;
    int count;
    std::string text;
    std::string id;
  } cases[] = {
      {1, 4, "Same", "first"},
      {2, 4, "Same", "second"},  // duplicate captions: the chosen element
      {3, 4, "Other", "other"},
      {3, 4, "Same", "first"},   // the element moved: the first with that caption
      {2, 4, "Unknown", ""},
      {0, 4, "Select...", ""},
      {4, 4, "Same", ""},        // past the options
      {5, 9, "Same", "first"},   // more options than elements
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.index << " " << c.text);
    EXPECT_EQ(selected_id(items, c.index, c.count, c.text), c.id);
  }
}

TEST_F(CameraMenusTest, PicksKeepTheFirstModelAndProfile) {
  testing::fill_camera_store(*user_);
  auto& store = *user_->get_camera_storage();
  EXPECT_EQ(vendor_items(store).size(), 2u);
  EXPECT_EQ(model_items(store, "arri").front().caption, "Alexa");
  const MenuItems formats = format_items(store, "arri", "alexa");
  // Checked with ASSERT because `front()` on an empty list is undefined.
  ASSERT_EQ(formats.size(), 2u);
  // The fixture stores LogC4 before LogC3, so this result shows the order comes from the captions
  // and not from insertion.
  EXPECT_EQ(formats.front().id, "logc3") << "by caption";

  // A pick fills in the levels below it with the first entry of each. Where a level has no
  // entries, as with Red's models or Amira's profiles, the ids from there down stay empty.
  EXPECT_EQ(pick_vendor(store, "arri"), (CameraIds{"arri", "alexa", "logc3"}));
  EXPECT_EQ(pick_vendor(store, "red"), (CameraIds{"red", "", ""}));
  EXPECT_EQ(pick_vendor(store, ""), (CameraIds{}));
  EXPECT_EQ(pick_model(store, "arri", "amira"), (CameraIds{"arri", "amira", ""}));
  EXPECT_EQ(pick_model(store, "arri", "alexa"), (CameraIds{"arri", "alexa", "logc3"}));
}

}  // namespace
}  // namespace vantrell::ofx
