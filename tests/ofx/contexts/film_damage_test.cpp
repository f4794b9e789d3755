// The film damage context over the presets of the "normal" fixture bundle (standard, and a
// version-1 "no_scratches" with Dust and Hairs only; default "standard"): the listing made from
// the patch catalogue, frames in both modes, choosing, the patch cache and "Disable All Tools".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "gpu/backend.h"
#include "gpu/recording/recording_backend.h"
#include "resources/patch_cache.h"
#include "tests/ofx/contexts/context_plugin.h"
#include "tests/support/png_fixture.h"

namespace vantrell::ofx::testing {
namespace {

using FilmDamageTest = ContextTest;

constexpr std::uint32_t kDamage = 0x100000;
// This is 0.1 as a double at full precision. The total amount slider prints 0.10000000149011612
// instead, because its increment is 0.1 rounded to a float, so the two strings must not be merged.
const std::string kTenth = "0.10000000000000001";

// The short and long labels come in ready-made because they can differ from the main one: the
// "Enabled" box is "All Damage Enabled" in both.
std::string boolean(const std::string& name, const std::string& label, int value, const std::string& other_labels) {
  return "boolean " + name + " \"" + label + "\" default " + std::to_string(value) + " " + other_labels +
         " hint \"\" script \"" + name + "\" evaluate on animates off enabled on";
}

// Gives the five rows of one damage type. The type's name goes into both the parameter names and
// the labels, so a type added to the catalogue needs only one more call. The amount is an integer
// up to 128, while the three sliders stop at 100 and White-Black starts at 0 for every type.
std::vector<std::string> damage_type_listing(const std::string& n, int amount, int scale, int size) {
  const std::string row = "filmDamageGroup" + n;
  const auto range = [](int value) { return "default " + std::to_string(value) + " range [0, 100]"; };
  return {"integer " + row + "_amount \"" + n + " Amount\" default " + std::to_string(amount) +
              " range [0, 128] short \"" + n + " Amount\" long \"" + n + " Amount\" hint \"" + n +
              " Amount\" script \"" + row + "_amount\" evaluate on animates on enabled on",
          slider_listing(row + "_scale", "Scale", range(scale), n + " Scale", kTenth),
          slider_listing(row + "_size_balance", "Size Balance", range(size), n + " Size Balance", kTenth),
          slider_listing(row + "_negative_balance", "White-Black", range(0), n + " White-Black", kTenth),
          boolean(row + "_enabled", n + " Enabled", 1, "short \"" + n + " Enabled\" long \"" + n + " Enabled\"")};
}

TEST_F(FilmDamageTest, ListsTheDamageTypesOfTheCatalogueAndTheGlobals) {
  std::vector<std::string> expected{
      R"(group filmDamageGroup "Film Damage" short "Film Damage" long "Film Damage" hint "Film Damage" )"
      R"(script "filmDamageGroup" enabled on open on)",
      R"(strchoice filmDamageGlobalPresetSelector "Profile" default  options [] short "Profile" long "Profile" )"
      R"(hint "Choose Film Damage Profile" script "filmDamageGlobalPresetSelector" evaluate on animates off )"
      R"(enabled on)"};
  // The types follow in catalogue order, each with its own defaults. With the group and selector
  // before them and the six globals after, that makes 2 + 15 + 6 = 23 entries.
  for (const auto& rows : {damage_type_listing("Dust", 4, 50, 50), damage_type_listing("Hairs", 4, 50, 50),
                           damage_type_listing("Scratches", 2, 20, 25)}) {
    expected.insert(expected.end(), rows.begin(), rows.end());
  }
  const std::vector<std::string> globals{
      slider_listing("amountImpactDamageGroup", "Total Amount", "default 0 range [-50, 50]", "Total Amount",
                     "0.10000000149011612"),
      R"(integer filmDamageGlobalPeriod "Global Period" default 1 range [1, 120] short "Global Period" )"
      R"(long "Global Period" hint "The Frequency of Amount Changing in Frames" script "filmDamageGlobalPeriod" )"
      R"(evaluate on animates on enabled on)",
      slider_listing("filmDamageGlobalOpacity", "Global Opacity", "default 100 range [0, 100]", "Global Opacity",
                     kTenth),
      slider_listing("filmDamageGlobalChromaticity", "Global Chromaticity", "default 100 range [0, 100]",
                     "Global Chromaticity", kTenth),
      boolean("filmDamageAmountJitter", "Amount Jitter", 1, R"(short "Amount Jitter" long "Amount Jitter Enabled")"),
      boolean("filmDamageEnabled", "Enabled", 0, R"(short "All Damage Enabled" long "All Damage Enabled")"),
  };
  expected.insert(expected.end(), globals.begin(), globals.end());
  create({.tool_mask = kDamage});
  EXPECT_EQ(group_listing("filmDamageGroup"), expected);
}

TEST_F(FilmDamageTest, CustomFramesWriteEveryEntryOfACatalogueType) {
  create({.tool_mask = kDamage});
  set("filmDamageGlobalPresetSelector", option("custom"));
  const std::vector<std::pair<const char*, double>> values{
      {"filmDamageGroupDust_amount", 9},         {"filmDamageGroupDust_scale", 12.5},
      {"filmDamageGroupDust_negative_balance", 30}, {"filmDamageGroupDust_size_balance", 70},
      {"filmDamageGroupDust_enabled", 0},        {"amountImpactDamageGroup", -20},
      {"filmDamageGlobalPeriod", 7},             {"filmDamageGlobalOpacity", 55},
      {"filmDamageGlobalChromaticity", 45},      {"filmDamageAmountJitter", 0},
      {"filmDamageEnabled", 1}};
  // The profile is already custom at this point, so these values and not a preset's are what the
  // update must write.
  for (const auto& [name, value] : values) set(name, numbers({value}));

  State incoming = get_default_state();
  auto& types = incoming.film_damage.damage_types;
  states::PatchState mud = types[0];
  mud.name = "Mud";
  mud.id = "mud";
  mud.amount.value = 77.0f;
  // The braced list copies its elements before the assignment replaces the vector, so reading
  // types[0] on the right is well defined.
  types = {types[0], types[0], mud};  // two entries with one id, and one of no catalogue type
  // Opacity of a single type has no parameter. Marking only the second entry shows that the update
  // changes fields in place and does not rebuild the entry.
  types[1].opacity.value = 33.0f;
  const State out = update(Tool::FilmDamage, incoming);
  const auto& damage = out.film_damage;
  ASSERT_EQ(damage.damage_types.size(), 3u);
  // Both entries share one id and both must take the Dust values, so matching may not stop at the
  // first hit.
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const states::PatchState& dust = damage.damage_types[i];
    EXPECT_EQ((std::vector<float>{dust.amount.value, dust.scale.value, dust.negative_balance.value,
                                  dust.size_balance.value}),
              (std::vector<float>{9, 12.5, 30, 70}));
    EXPECT_FALSE(dust.enabled);
  }
  EXPECT_EQ(damage.damage_types[1].opacity.value, 33.0f) << "no row";
  // No parameters exist for this id, so the whole entry, including its amount of 77, must come
  // through unchanged.
  EXPECT_EQ(damage.damage_types[2], mud);
  EXPECT_EQ(damage.total_amount.value, -20.0f);
  EXPECT_EQ(damage.period, 7);
  EXPECT_EQ(damage.opacity.value, 55.0f);
  EXPECT_EQ(damage.chromaticity.value, 45.0f);
  EXPECT_FALSE(damage.amount_jitter);
  EXPECT_TRUE(damage.enabled);
}

TEST_F(FilmDamageTest, APresetWithoutScratchesLeavesItsRowsAndItsFramesHaveNone) {
  create({.tool_mask = kDamage});
  set("filmDamageGlobalPresetSelector", option("custom"));
  set("filmDamageGroupScratches_amount", numbers({11.0}));
  // Keys are planted on parameters of two kinds before the preset is chosen: Dust scale and global
  // opacity, which the preset supplies and which must lose their animation, and the total amount,
  // which must keep its own.
  instance->param("filmDamageGroupDust_scale")->set_value_at(2.0, numbers({90.0}));
  instance->param("filmDamageGlobalOpacity")->set_value_at(0.0, numbers({10.0}));
  instance->param("filmDamageGlobalOpacity")->set_value_at(9.0, numbers({20.0}));
  instance->param("amountImpactDamageGroup")->set_value_at(9.0, numbers({-5.0}));
  set("filmDamageGlobalPresetSelector", option("no_scratches"));

  // The preset has no Scratches entry to copy from, so the row keeps the 11 typed in earlier,
  // whereas Dust and Hairs take the preset's 30 and 3.
  EXPECT_EQ(instance->param("filmDamageGroupScratches_amount")->value_at(0.0), numbers({11.0}));
  EXPECT_TRUE(instance->param("filmDamageGroupDust_scale")->keys().empty());
  EXPECT_EQ(instance->param("filmDamageGroupDust_scale")->value_at(0.0), numbers({30.0}));
  EXPECT_EQ(instance->param("filmDamageGroupHairs_amount")->value_at(0.0), numbers({3.0}));
  EXPECT_TRUE(instance->param("filmDamageGlobalOpacity")->keys().empty());
  EXPECT_FALSE(instance->param("amountImpactDamageGroup")->keys().empty()) << "stays live";
  // Hiding does not depend on what the preset contains: the Scratches rows disappear like the
  // others although nothing fills them.
  for (const char* name : {"filmDamageGroupScratches_amount", "filmDamageGroupDust_enabled", "filmDamageGlobalPeriod"}) {
    EXPECT_EQ(instance->param(name)->properties().get_int(kOfxParamPropSecret), 1) << name;
  }
  EXPECT_EQ(instance->param("amountImpactDamageGroup")->properties().get_int(kOfxParamPropSecret), 0);

  const State out = frame(9.0);
  const auto& damage = out.film_damage;
  // The frame takes its list from the preset, so Scratches is missing even though its row still
  // holds 11. The assertion also guards the indexing below.
  ASSERT_EQ(damage.damage_types.size(), 2u);
  EXPECT_EQ(damage.damage_types[0].name, "Dust");
  EXPECT_EQ(damage.damage_types[1].name, "Hairs");
  // Had the old keys survived, time 9 would give 20. The total amount does come from its key at
  // that time, which is -5.
  EXPECT_EQ(damage.opacity.value, 40.0f) << "the preset's, not the old animation";
  EXPECT_EQ(damage.period, 4);
  EXPECT_EQ(damage.total_amount.value, -5.0f);
  EXPECT_TRUE(damage.amount_jitter) << "a version-1 record keeps the default";
  EXPECT_FALSE(damage.freeze);
}

TEST_F(FilmDamageTest, SwitchingOffByHandClearsThePatchCache) {
  const auto backend = std::make_shared<recording::RecordingBackend>();
  // The backend must be in place before the cache is filled. It is taken away again at the end,
  // after the instance has been released.
  set_backend(backend);
  auto image = std::make_shared<states::PatchImage>();
  // cv::Mat takes rows before columns, so 8 by 12 means height 8 and width 12. The fields set
  // below must agree with the encoded picture, including its four channels.
  image->data = vantrell::testing::encode(cv::Mat(8, 12, CV_8UC4, cv::Scalar(10, 20, 30, 255)));
  image->width = 12;
  image->height = 8;
  image->channels = 4;
  // The queue handle is an arbitrary number cast to the handle type. Fetching the image once
  // through it puts one entry in the cache.
  const auto fill = [&] { get_patch_cache()->get(reinterpret_cast<QueueHandle>(0x10), image, 0); };
  create({.tool_mask = kDamage});
  fill();
  ASSERT_EQ(get_patch_cache()->size(), 1u);
  set("filmDamageEnabled", numbers({1.0}));
  EXPECT_EQ(get_patch_cache()->size(), 1u) << "on";
  change("filmDamageEnabled", kOfxChangePluginEdited);
  // The value is set directly and followed by a change with the plug-in reason, so the tool goes
  // off without a user edit and the cached patch must stay.
  instance->param("filmDamageEnabled")->set_value(numbers({0.0}));
  change("filmDamageEnabled", kOfxChangePluginEdited);
  EXPECT_EQ(get_patch_cache()->size(), 1u) << "not a user edit";
  set("filmDamageEnabled", numbers({1.0}));
  // The button is pressed by the user, but the damage box is then switched off by the plug-in, so
  // the cache is kept here too. Amount jitter goes off along with the tool.
  change("allDisableButton", kOfxChangeUserEdited);
  EXPECT_EQ(get_patch_cache()->size(), 1u) << "Disable All Tools";
  EXPECT_EQ(instance->param("filmDamageAmountJitter")->value_at(0.0), numbers({0.0}));
  const State off = frame();
  EXPECT_FALSE(off.film_damage.enabled);
  EXPECT_FALSE(off.film_damage.amount_jitter);
  set("filmDamageEnabled", numbers({1.0}));
  set("filmDamageEnabled", numbers({0.0}));
  // The box was switched on again just before, so this is a real change from on to off by the
  // user, the one case in this test that empties the cache.
  EXPECT_EQ(get_patch_cache()->size(), 0u) << "off by the user";
  release();
  set_backend(nullptr);
}

}  // namespace
}  // namespace vantrell::ofx::testing
