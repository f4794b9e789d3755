/*
 * Declares the export tool's rows and writes its two LUT options into the State when either
 * changes. The table binds each option to a State field; the name filter decides whether a change
 * concerns them and is then passed on to select the rows to write.
 */
#include "ofx/contexts/export_context.h"

#include <utility>

#include "state/options.h"

namespace vantrell::ofx {
namespace {

constexpr std::string_view kDisableInputTransform = "exportDisableInputTransform";
constexpr std::string_view kSize = "sizeSelector";

// The switch is phrased as "disable" and its target as "enabled", hence the inversion: ticked, it
// stores false in camera_profile.
const ParamTable kExport{
    Group{"exportGroup", "Pernacle", "Pernacle Group", false},
    {Switch{std::string(kDisableInputTransform), "Disable Input Transform", "",
            [](State& s) -> auto& { return s.export_options.enabled.camera_profile; },
            {.evaluate = false, .read = Read::Current, .invert = true}},
     IndexChoice{std::string(kSize), "LUT Size", "LUT Size", states::lut_size_names, states::lut_size_values,
                 [](State& s) -> auto& { return s.export_options.options.resolution; }, {.evaluate = false}},
     PushButton{"exportButton", "Export LUT",
                "LUT includes all currently enabled plugin settings (except Grain, Bloom, Halation and Vignette "
                "effects)."}}};

bool is_option(std::string_view name) { return name == kDisableInputTransform || name == kSize; }

}  // namespace

ExportContext::ExportContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                             std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : TableContext(kExport, tool_mask, default_on_mask, std::move(container), effect) {}

State ExportContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  if (!is_option(name)) return state;
  // The rows are read at the time of the change, the one render argument given here; the filter
  // keeps the button out of the pass.
  return update_rows(std::move(state), OFX::RenderArguments{.time = args.time}, is_option);
}

}  // namespace vantrell::ofx
