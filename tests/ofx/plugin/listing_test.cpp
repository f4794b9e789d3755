// The whole effect's listing through the renderer's describe path (`vantrell-ofxrender
// --describe`), compared parameter by parameter with tables written from the tools' and the
// shell's parameter tables: the shipped bundle and the test bundle with every tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/ofx/plugin/describe_table.h"

namespace vantrell::ofx::testing {
namespace {

using Params = std::vector<DescribedParam>;

// A group and its members, {kind, name}, in definition order.
struct GroupRows {
  // The name is the key that merging goes by and that member rows carry as their parent. The label
  // is display text, which a later group of the same name may replace.
  std::string name, label;
  // Pairs in a vector rather than a map, because the order of the rows is part of what is checked
  // and becomes the order of the expected listing.
  std::vector<std::pair<std::string, std::string>> members;
};

// The listing: each group with its members, a group named again taking the later label and
// listing the later members after the earlier ones.
Params table(const std::vector<GroupRows>& groups, const std::map<std::string, std::string>& defaults) {
  // Keeps each name at the place of its first appearance, so a tool that reuses an earlier group's
  // name adds no second group row.
  std::vector<GroupRows> merged;
  for (const GroupRows& g : groups) {
    // A linear search leaves the vector in definition order, which a container sorted by name
    // would lose. The iterator is not kept past this pass, since a later push_back may invalidate
    // it.
    const auto same = std::find_if(merged.begin(), merged.end(), [&](const GroupRows& m) { return m.name == g.name; });
    if (same == merged.end()) {
      merged.push_back(g);
    } else {
      // With Expand and later Blur, both named blurGroup, the single group row stays where Expand
      // stood but reads Blur.
      same->label = g.label;
      // Appending gives blurGroup Expand's four rows first and then Blur's six, ten in all, even
      // though other groups are defined between the two.
      same->members.insert(same->members.end(), g.members.begin(), g.members.end());
    }
  }
  Params params;
  for (const GroupRows& g : merged) {
    // A group row has no parent, and its members follow it directly, each naming it as their
    // parent.
    params.push_back({"", "group", g.name, g.label, ""});
    for (const auto& [kind, name] : g.members) {
      const auto at = defaults.find(name);
      // The label stays empty, and so does the default of a parameter that the map leaves out. An
      // empty expected field is not compared, as b shows in DescribeDiffTest, so a test checks the
      // defaults it names and no others.
      params.push_back({g.name, kind, name, "", at == defaults.end() ? "" : at->second});
    }
  }
  return params;
}

// The page's children: every member in definition order.
std::vector<std::string> page_names(const std::vector<GroupRows>& groups) {
  // Groups are not merged here, unlike in table(). With every tool present, blurRRadius therefore
  // follows exportButton on the page, although the parameter table has it right after
  // expandEnabled.
  std::vector<std::string> names;
  for (const GroupRows& g : groups) {
    for (const auto& member : g.members) names.push_back(member.second);
  }
  return names;
}

// Runs the renderer as a child process and returns what it writes to standard output. Standard
// error is not captured, and a pipe that cannot be opened leaves the text empty.
std::string describe_listing(const std::string& bundle) {
  // VANTRELL_OFXRENDER has to be a string literal for the adjacent pieces to join. The single
  // quotes keep a path with spaces as one shell word, so neither path may contain a single quote
  // itself.
  const std::string command = "'" VANTRELL_OFXRENDER "' '" + bundle + "' --describe";
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    // A read of 0 bytes ends the loop. The length goes to append explicitly because fread puts no
    // terminator in the buffer, and a read may fill only part of it.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    // pclose waits for the child and returns its wait status, which is 0 only for a normal exit
    // with code 0. The expectation is not fatal, so the text read so far is still returned and
    // compared.
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  return text;
}

// Renders one listing and checks it twice: the parameters against the merged table, and the page's
// children against the unmerged definition order. Both come from the same groups, so a row added
// to a tool's table changes both expectations.
void expect_listing(const std::string& bundle, const std::vector<GroupRows>& groups,
                    const std::map<std::string, std::string>& defaults) {
  const DescribedEffect described = parse_describe_listing(describe_listing(bundle));
  // Comparing the diff with an empty string makes a failure print the differing parameters by name
  // instead of two whole tables. The expected table goes first, since the diff words its lines
  // from that side.
  EXPECT_EQ(describe_diff(table(groups, defaults), described.params), "");
  EXPECT_EQ(described.page_children, page_names(groups));
}

// The tool groups both bundles describe, with the members of the shipped bundle.
const GroupRows kInput{"inputGroup", "Input",
                       {{"strchoice", "inputSource"},
                        {"choice", "inputVendor"},
                        {"choice", "inputModel"},
                        {"choice", "inputFormat"},
                        {"pushbutton", "cameraDownloadButton"},
                        {"double", "cameraExposureComp"},
                        {"double", "inputTemperature"},
                        {"double", "inputTint"},
                        {"double", "cameraCAReductionAmount"},
                        {"double", "cameraCAReductionDetails"},
                        {"boolean", "inputEnabled"},
                        {"string", "inputVendorId"},
                        {"string", "inputModelId"},
                        {"string", "inputFormatId"}}};
// The every-tool bundle puts Film Developer and Film Compression directly after this group.
const GroupRows kFilm{"profilesGroup",
                      "Film",
                      {{"strchoice", "profileList"},
                       {"pushbutton", "filmDownloadButton"},
                       {"double", "indexISO"},
                       {"boolean", "profileEnabled"}}};
// The name is blurGroup although the label is Expand. On its own the group keeps this label;
// beside the Blur tool, which uses the same name, the two become one group row.
const GroupRows kExpand{"blurGroup",
                        "Expand",
                        {{"double", "blackPoint"}, {"double", "whitePoint"}, {"choice", "colorMode"},
                         {"boolean", "expandEnabled"}}};
// These six rows are the tail of the group in the every-tool bundle, where four print profile rows
// are inserted before them.
const GroupRows kPrint{"printCorrectionGroup",
                       "Print",
                       {{"double", "printCorrectionExposure"},
                        {"double", "printCorrectionContrast"},
                        {"double", "printCorrectionColorDensity"},
                        {"double", "printCorrectionSaturation"},
                        {"boolean", "printCorrectionFilmEmulation"},
                        {"boolean", "printCorrectionEnabled"}}};
// The gang switch sits between the three colour sliders and the hue sliders, not with the Enabled
// switch at the end, and the order has to stay so for the diff to be empty.
const GroupRows kColorHead{"colorHeadGroup",
                           "Color Head",
                           {{"double", "slideColorHeadYellow"},
                            {"double", "slideColorHeadMagenta"},
                            {"double", "slideColorHeadCyan"},
                            {"boolean", "colorHeadGang"},
                            {"double", "colorHeadShadowsHue"},
                            {"double", "colorHeadMidtonesHue"},
                            {"double", "colorHeadHighlightsHue"},
                            {"double", "colorHeadPreserveExposure"},
                            {"double", "colorHeadImpact"},
                            {"boolean", "colorHeadEnabled"}}};
const GroupRows kGrain{"grainGroup",
                       "Film Grain",
                       {{"strchoice", "grainProfileSelector"},
                        {"double", "grainSizeScale"},
                        {"double", "grainAmount"},
                        {"double", "grainResolutionFactor"},
                        {"double", "grainShadows"},
                        {"double", "grainMidtones"},
                        {"double", "grainHighlights"},
                        {"double", "grainColorAmount"},
                        {"choice", "grainResolutionType"},
                        {"choice", "grainTypeGenerator"},
                        {"double", "grainClusterSize"},
                        {"boolean", "grainIsClustered"},
                        {"boolean", "grainEnabled"}}};
// The switch is called bloomCorrectionEnabled, not bloomEnabled. A defaults map must use exactly
// this name, because a key that matches no member is silently ignored by table().
const GroupRows kBloom{"bloomGroup",
                       "Bloom",
                       {{"strchoice", "bloomProfileSelector"},
                        {"double", "bloomHighlightsThreshold"},
                        {"double", "bloomFalloff"},
                        {"double", "bloomDetails"},
                        {"double", "bloomDiffusionDepth"},
                        {"double", "bloomAmplifyBrightness"},
                        {"double", "bloomLightsMaskLevel"},
                        {"double", "bloomSaturation"},
                        {"double", "bloomImpact"},
                        {"boolean", "bloomMaskMode"},
                        {"boolean", "bloomCorrectionEnabled"}}};
// vignettePosition is one double2d row, so the centre counts as a single parameter and a single
// page child even though it holds two numbers.
const GroupRows kVignette{"vignetteGroup",
                          "Vignette",
                          {{"double", "vignetteExposure"},
                           {"double", "vignetteGradientSize"},
                           {"double", "vignetteGradientFeather"},
                           {"boolean", "vignettePositionInteraction"},
                           {"double", "vignetteRatio"},
                           {"double2d", "vignettePosition"},
                           {"boolean", "vignetteMaskMode"},
                           {"boolean", "vignetteEnabled"}}};
// Two independent switches and no settings, so this group contributes two entries to a defaults
// map where the other tools contribute one.
const GroupRows kMonitor{"falseColorGroup",
                         "Monitor",
                         {{"boolean", "falseColorEnabled"}, {"boolean", "clippingColorsEnabled"}}};
const GroupRows kOutput{"outputGroup", "Output", {{"double", "outputImpact"}}};
// Last in both bundles' lists, which makes allDisableButton the final page child.
const GroupRows kOptions{"propertiesGroup",
                         "Options",
                         {{"strchoice", "precisionComputation"},
                          {"pushbutton", "updateButton"},
                          {"pushbutton", "allDisableButton"}}};

// The two tables are built so that each kind of difference occurs: a and b swap places, a changes
// its default, c is missing, x is extra and b appears twice.
TEST(DescribeDiffTest, NamesEachMissingMovedChangedAndExtraParameter) {
  const Params expected{{"", "group", "g", "G", ""},
                        {"g", "double", "a", "", "1"},
                        {"g", "boolean", "b", "", ""},
                        {"g", "double", "c", "", ""}};
  // Here b has label B and default 0, where the expected row leaves both empty. No line of the
  // diff mentions that, which is what lets the tables above omit labels and defaults.
  const Params described{{"", "group", "g", "G", ""},
                         {"g", "boolean", "b", "B", "0"},
                         {"g", "double", "a", "A", "2"},
                         {"g", "integer", "x", "X", "0"},
                         {"g", "boolean", "b", "B", "0"}};
  EXPECT_EQ(describe_diff(expected, expected), "");
  // Differences of expected rows come first, in expected order, then the described rows left over.
  // Positions count from 0 with the group row at 0. As a was found at 2, b is due at 3, right
  // after it, and not at its own table index 2.
  EXPECT_EQ(describe_diff(expected, described),
            "~ a is described at 2, expected at 1 (where b is)\n"
            "  a: default expected \"1\", described \"2\"\n"
            "~ b is described at 1, expected at 3 (where x is)\n"
            "- double c (in g) is not described\n"
            "+ integer x is described, not expected\n"
            "+ b is described again at 4\n");
}

// Checks the size and both ends of the expected page before the bundle is run, so a mistake in the
// tables above shows apart from a mistake in the bundle.
TEST(ListingTest, ShippedBundleListsItsElevenGroups) {
  // Every tool's Enabled switch at its record's flag; grain's default-on bit turns it on.
  const std::map<std::string, std::string> enabled{
      {"inputEnabled", "0"},           {"profileEnabled", "1"},          {"expandEnabled", "1"},
      {"printCorrectionEnabled", "1"}, {"colorHeadEnabled", "0"},        {"grainEnabled", "1"},
      {"bloomCorrectionEnabled", "0"}, {"vignetteEnabled", "0"},         {"falseColorEnabled", "0"},
      {"clippingColorsEnabled", "0"}};
  const std::vector<GroupRows> groups{kInput, kFilm,     kExpand,  kPrint,  kColorHead, kGrain,
                                      kBloom, kVignette, kMonitor, kOutput, kOptions};
  const std::vector<std::string> page = page_names(groups);
  // The sum of the groups in order: 14 + 4 + 4 + 6 + 10 + 13 + 11 + 8 + 2 + 1 + 3 = 76. Adding or
  // removing a row means changing this number too. The assertion is fatal because front and back
  // need a page that is not empty.
  ASSERT_EQ(page.size(), 76u);
  EXPECT_EQ(page.front(), "inputSource");
  EXPECT_EQ(page.back(), "allDisableButton");
  expect_listing(VANTRELL_PLUGIN_BUNDLE, groups, enabled);
}

// The five parameters of a damage type.
std::vector<std::pair<std::string, std::string>> damage_type(const std::string& name) {
  // No separator follows the group name, so Dust gives filmDamageGroupDust_amount.
  const std::string prefix = "filmDamageGroup" + name;
  return {{"integer", prefix + "_amount"},
          {"double", prefix + "_scale"},
          {"double", prefix + "_size_balance"},
          {"double", prefix + "_negative_balance"},
          {"boolean", prefix + "_enabled"}};
}

// Reuses the shared tables, extends copies of those that gain rows, and adds the tools that the
// shipped bundle does not list.
TEST(ListingTest, EveryToolBundleListsEveryTool) {
  GroupRows film = kFilm;
  const GroupRows developer{"developerGroup",
                            "Film Developer",
                            {{"double", "developerContrastGain"},
                             {"double", "developerContrastBase"},
                             {"double", "developerContrastColor"},
                             {"double", "developerColorBoost"},
                             {"boolean", "developerEnabled"}}};
  // The switch is named after the group, filmCompressionGroupEnabled, and not after the
  // compression prefix that the other four rows share.
  const GroupRows compression{"filmCompressionGroup",
                              "Film Compression",
                              {{"double", "compressionLevel"},
                               {"double", "compressionWhitePoint"},
                               {"double", "compressionToneRange"},
                               {"double", "compressionPreserveSaturation"},
                               {"boolean", "filmCompressionGroupEnabled"}}};
  GroupRows print = kPrint;
  // Inserted at the front, so the group starts with printProfileList and the shared
  // printCorrection rows move down by four, ten rows in all. The copy leaves kPrint unchanged for
  // the shipped bundle's test.
  print.members.insert(print.members.begin(), {{"strchoice", "printProfileList"},
                                               {"pushbutton", "printDownloadButton"},
                                               {"double", "printIndexISO"},
                                               {"integer", "printProfileHash"}});
  const GroupRows halation{"halationGroup",
                           "Halation",
                           {{"strchoice", "halationProfileSelector"},
                            {"double", "halationExposureThresholdLow"},
                            {"double", "halationExposureThresholdHigh"},
                            {"double", "halationEdgeBlending"},
                            {"double", "halationDiffusion"},
                            {"double", "halationSaveLights"},
                            {"double", "halationPower"},
                            {"double", "halationHue"},
                            {"double", "halationDefringe"},
                            {"double", "halationOpacity"},
                            {"boolean", "halationMaskMode"},
                            {"boolean", "halationEnabled"}}};
  // Built in three steps to keep definition order: the preset selector, five rows for each of
  // three damage types, then six global rows, 22 in all.
  GroupRows damage{"filmDamageGroup", "Film Damage", {{"strchoice", "filmDamageGlobalPresetSelector"}}};
  for (const char* type : {"Dust", "Hairs", "Scratches"}) {
    // Held in a variable because begin and end must come from the same vector; two calls of
    // damage_type would return two separate ones.
    const auto rows = damage_type(type);
    damage.members.insert(damage.members.end(), rows.begin(), rows.end());
  }
  damage.members.insert(damage.members.end(), {{"double", "amountImpactDamageGroup"},
                                               {"integer", "filmDamageGlobalPeriod"},
                                               {"double", "filmDamageGlobalOpacity"},
                                               {"double", "filmDamageGlobalChromaticity"},
                                               {"boolean", "filmDamageAmountJitter"},
                                               {"boolean", "filmDamageEnabled"}});
  const GroupRows breath{"filmBreath",
                         "Film Breath",
                         {{"strchoice", "filmBreathProfileSelector"},
                          {"integer", "filmBreathPeriod"},
                          {"double", "filmBreathExposure"},
                          {"double", "filmBreathContrast"},
                          {"double", "filmBreathColor"},
                          {"double", "filmBreathImpact"},
                          {"boolean", "filmBreathEnabled"}}};
  const GroupRows weave{"gateWeave",
                        "Gate Weave",
                        {{"strchoice", "gateWeaveProfileSelector"},
                         {"integer", "gateWeavePeriod"},
                         {"double", "gateWeaveOffset_x"},
                         {"double", "gateWeaveOffset_y"},
                         {"double", "gateWeaveRotate"},
                         {"double", "gateWeaveImpact"},
                         {"boolean", "gateWeaveKeepSize"},
                         {"boolean", "gateWeaveEnabled"}}};
  const GroupRows overscan{"overscanName",
                           "Overscan",
                           {{"strchoice", "overscanGateSelector"},
                            {"strchoice", "overscanGateShapeShapeSelector"},
                            {"choice", "overscanPerforationType"},
                            {"choice", "overscanOrientation"},
                            {"double", "overscanExposure"},
                            {"double", "overscanScale"},
                            {"double", "overscanLensZoom"},
                            {"double", "overscanLensOffsetX"},
                            {"double", "overscanLensOffsetY"},
                            {"double", "overscanGateDefocus"},
                            {"boolean", "overscanGateChangingOn"},
                            {"boolean", "overscanFlip"},
                            {"boolean", "overscanEnabled"}}};
  const GroupRows exporting{"exportGroup",
                            "Pernacle",
                            {{"boolean", "exportDisableInputTransform"},
                             {"choice", "sizeSelector"},
                             {"pushbutton", "exportButton"}}};
  const GroupRows blur{"blurGroup",
                       "Blur",
                       {{"double", "blurRRadius"},
                        {"double", "blurGRadius"},
                        {"double", "blurBRadius"},
                        {"boolean", "blurGang"},
                        {"boolean", "blurEnabled"},
                        {"boolean", "blurLegacy"}}};
  const GroupRows checker{"cc_Group", "Color Checker Generator", {{"choice", "cc_Selector"}, {"boolean", "cc_Enabled"}}};
  // No tool on by default: the Enabled switches at their records' flags (grain's is on).
  const std::map<std::string, std::string> enabled{
      {"grainEnabled", "1"},     {"profileEnabled", "1"},     {"expandEnabled", "1"},
      {"printCorrectionEnabled", "1"}, {"halationEnabled", "0"}, {"filmDamageEnabled", "0"},
      {"overscanEnabled", "0"},  {"blurEnabled", "0"},        {"cc_Enabled", "0"}};
  // Blur stands far from Expand here because this is definition order; table() joins them, so 21
  // entries give 20 group rows. Switches missing from the map, such as gateWeaveEnabled, get an
  // empty expected default that matches whatever is described.
  expect_listing(VANTRELL_EVERY_TOOL_BUNDLE,
                 {kInput, film, developer, compression, kExpand, print, kColorHead, kGrain, halation, kBloom, damage,
                  breath, weave, overscan, kVignette, kMonitor, kOutput, exporting, blur, checker, kOptions},
                 enabled);
}

}  // namespace
}  // namespace vantrell::ofx::testing
