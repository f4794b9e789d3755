#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "ofx/contexts/effect_context.h"
#include "state/state.h"

namespace vantrell::ofx {

// The effect's tools, one context class each.
enum class Tool : std::uint8_t {
  Input,
  FilmProfile,
  FilmCompression,
  FilmExpand,
  FilmPrint,
  MonitorColors,
  Grain,
  Halation,
  Bloom,
  Vignette,
  FilmBreath,
  GateWeave,
  FilmDamage,
  Overscan,
  Output,
  Export,
  Blur,
  ColorChecker,
};
inline constexpr std::size_t kToolCount = 18;

// One tool: its name (the context class without "Context"), the mask bits that create its
// context (any of them) and its group's name.
struct ToolRow {
  Tool tool;
  std::string_view name;
  std::uint32_t bits;
  std::string_view group;
};

// The rows, indexed by Tool.
const std::array<ToolRow, kToolCount>& tool_rows();
inline const ToolRow& tool_row(Tool tool) { return tool_rows()[static_cast<std::size_t>(tool)]; }
inline bool tool_present(Tool tool, std::uint32_t mask) { return (tool_row(tool).bits & mask) != 0; }

using ToolOrder = std::array<Tool, kToolCount>;
// The factory's describers are created in this order,
extern const ToolOrder kDescriberOrder;
// an instance's contexts in this one,
extern const ToolOrder kInstanceOrder;
// the describers describe in this one (their parameters reach the page so),
extern const ToolOrder kDescribeOrder;
// and every pass over an instance's contexts walks this one.
extern const ToolOrder kPassOrder;

// What every context is made from; `effect` is null for a describer.
struct ContextArgs {
  std::int32_t tool_mask = 0;
  std::int32_t default_on_mask = 0;
  std::shared_ptr<platform::User> container{};
  OFX::ImageEffect* effect = nullptr;
  // Set by make_context for the halation tool when bit 0x400 is clear: its blue
  // compensation is hidden and not fetched.
  bool hide_halation_defringe = false;
};

using ContextMaker = std::function<std::shared_ptr<EffectContext>(const ContextArgs&)>;

// Installs the maker of a tool's context, process-wide, and returns the one it replaces
// (empty when there was none). A tool without a maker gets a plain EffectContext.
ContextMaker set_context_maker(Tool tool, ContextMaker maker);

// The tool's context when the tool mask has one of its bits, else null.
std::shared_ptr<EffectContext> make_context(Tool tool, const ContextArgs& args);

// One context per tool of the mask, indexed by Tool, made in `order`; empty for the others.
using ToolContexts = std::array<std::shared_ptr<EffectContext>, kToolCount>;
ToolContexts make_contexts(const ContextArgs& args, const ToolOrder& order);

// The same handles in `order`, empty entries kept.
ToolContexts in_order(const ToolContexts& contexts, const ToolOrder& order);

// A pass: each context of the list, empty entries skipped, gets the State the one before it
// returned, through `op(context, state)`; the last result is left in `state`. A context that
// throws leaves what the finished ones wrote.
template <class Op>
void fold_pass(const ToolContexts& contexts, State& state, Op op) {
  for (const auto& context : contexts) {
    if (context) state = op(*context, state);
  }
}

// Writes the include flags (and the few enabled flags) that the tool mask decides into a
// State, as an instance does once when it is created.
void write_tool_flags(State& state, std::uint32_t tool_mask);

}  // namespace vantrell::ofx
