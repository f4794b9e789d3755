#include "ofx/contexts/output_context.h"

#include <utility>

namespace vantrell::ofx {
namespace {

const ParamTable kOutput{
    Group{"outputGroup", "Output", "Output Group", false},
    {Slider{"outputImpact", "Total Impact", "Apply global film impact correction",
            [](State& s) -> auto& { return s.output.opacity; }, 1.0, true, Missing::WriteMax}}};

}  // namespace

OutputContext::OutputContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                             std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : TableContext(kOutput, tool_mask, default_on_mask, std::move(container), effect) {}

}  // namespace vantrell::ofx
