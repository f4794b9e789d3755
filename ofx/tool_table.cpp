/*
 * Ties each tool to its mask bits and, from one tool mask, makes the effect contexts and sets
 * include flags in a State. The rows and orders are constants; the one shared mutable table holds
 * the context makers, behind a mutex. make_contexts calls make_context tool by tool and files the
 * results by Tool, and in_order rearranges those handles for a walk. write_tool_flags tests the
 * same rows, so both sides read a tool's presence the same way.
 */
#include "ofx/tool_table.h"

#include <mutex>
#include <utility>

namespace vantrell::ofx {
namespace {

using enum Tool;

constexpr std::uint32_t kInputBit = 0x1;
constexpr std::uint32_t kCameraBit = 0x2;
constexpr std::uint32_t kDefringeBit = 0x4;
constexpr std::uint32_t kPrintBit = 0x20;
constexpr std::uint32_t kPrintMediaBit = 0x40;
constexpr std::uint32_t kColorHeadBit = 0x80;
constexpr std::uint32_t kHalationDefringeBit = 0x400;
constexpr std::uint32_t kFilmBreathBit = 0x4000;
constexpr std::uint32_t kDeveloperBit = 0x80000;

// Row i must belong to the Tool of value i, because tool_row indexes by enum value and does not
// compare the tool field. FilmPrint answers to 0x20, 0x80 and 0x4000, so mask 0x4000 makes both a
// FilmPrint and a FilmBreath context. The print media bit 0x40 is in no row and makes no context
// by itself.
constexpr std::array<ToolRow, kToolCount> kRows{{
    {Input, "Input", kInputBit, "inputGroup"},
    {FilmProfile, "FilmProfile", 0x8, "profilesGroup"},
    {FilmCompression, "FilmCompression", 0x40000, "filmCompressionGroup"},
    {FilmExpand, "FilmExpand", 0x10, "blurGroup"},
    {FilmPrint, "FilmPrint", kPrintBit | kColorHeadBit | kFilmBreathBit, "printCorrectionGroup"},
    {MonitorColors, "MonitorColors", 0x2000, "falseColorGroup"},
    {Grain, "Grain", 0x100, "grainGroup"},
    {Halation, "Halation", 0x200, "halationGroup"},
    {Bloom, "Bloom", 0x800, "bloomGroup"},
    {Vignette, "Vignette", 0x1000, "vignetteGroup"},
    {FilmBreath, "FilmBreath", kFilmBreathBit, "filmBreath"},
    {GateWeave, "GateWeave", 0x8000, "gateWeave"},
    {FilmDamage, "FilmDamage", 0x100000, "filmDamageGroup"},
    {Overscan, "Overscan", 0x200000, "overscanName"},
    {Output, "Output", 0x10000, "outputGroup"},
    {Export, "Export", 0x20000, "exportGroup"},
    {Blur, "Blur", 0x40000000, "blurGroup"},
    {ColorChecker, "ColorChecker", 0x80000000, "cc_Group"},
}};

struct Makers {
  std::mutex mutex;
  std::array<ContextMaker, kToolCount> makers;
};

// The local static is built on the first call, so a maker can be installed even while other
// globals are being initialised. The slots start as empty functions.
Makers& makers() {
  static Makers made;
  return made;
}

bool any(std::uint32_t mask, std::uint32_t bits) { return (mask & bits) != 0; }

// Marks a print stage included; one that was not gets its switch off.
template <class Stage>
void include_switched_off(Stage& stage) {
  if (!stage.include) stage.enabled = false;
  stage.include = true;
}

}  // namespace

const std::array<ToolRow, kToolCount>& tool_rows() { return kRows; }

// Each of the four orders has to name all eighteen tools once. A shorter list would still compile,
// its tail filled with Input, the zero value.
const ToolOrder kDescriberOrder{Input,         FilmProfile, FilmPrint, FilmCompression, FilmExpand, MonitorColors,
                                Grain,         Halation,    Bloom,     Vignette,        FilmBreath, GateWeave,
                                FilmDamage,    Overscan,    Output,    Export,          Blur,       ColorChecker};
const ToolOrder kInstanceOrder{Input,      FilmProfile, FilmCompression, FilmExpand, FilmPrint, MonitorColors,
                               Grain,      Halation,    Bloom,           Vignette,   FilmBreath, GateWeave,
                               FilmDamage, Overscan,    Output,          Export,     Blur,       ColorChecker};
const ToolOrder kDescribeOrder{Input,      FilmProfile, FilmCompression, FilmExpand, FilmPrint,     Grain,
                               Halation,   Bloom,       FilmDamage,      FilmBreath, GateWeave,     Overscan,
                               Vignette,   MonitorColors, Output,        Export,     Blur,          ColorChecker};
const ToolOrder kPassOrder{Input,      FilmProfile, FilmCompression, FilmExpand, FilmPrint, Halation,
                           Bloom,      Grain,       FilmBreath,      FilmDamage, GateWeave, Overscan,
                           Vignette,   Blur,        ColorChecker,    MonitorColors, Output, Export};

// Passing an empty function puts the tool back on the plain EffectContext.
ContextMaker set_context_maker(Tool tool, ContextMaker maker) {
  Makers& all = makers();
  const std::lock_guard lock(all.mutex);
  return std::exchange(all.makers[static_cast<std::size_t>(tool)], std::move(maker));
}

std::shared_ptr<EffectContext> make_context(Tool tool, const ContextArgs& args) {
  const auto mask = static_cast<std::uint32_t>(args.tool_mask);
  if (!tool_present(tool, mask)) return nullptr;
  ContextArgs made = args;
  // Replaces whatever the caller set. For Halation, mask 0x200 gives true and 0x600 gives false;
  // other tools get false.
  made.hide_halation_defringe = tool == Halation && !any(mask, kHalationDefringeBit);
  ContextMaker maker;
  {
    // The lock covers only the copy of the maker. The call follows its release, so a maker may
    // itself use make_context or set_context_maker without deadlocking on this non-recursive
    // mutex.
    Makers& all = makers();
    const std::lock_guard lock(all.mutex);
    maker = all.makers[static_cast<std::size_t>(tool)];
  }
  if (maker) return maker(made);
  return std::make_shared<EffectContext>(made.tool_mask, made.default_on_mask, made.container, made.effect);
}

ToolContexts make_contexts(const ContextArgs& args, const ToolOrder& order) {
  ToolContexts contexts;
  for (Tool tool : order) contexts[static_cast<std::size_t>(tool)] = make_context(tool, args);
  return contexts;
}

// Expects contexts indexed by Tool and returns a list that no longer is, so the result must not be
// passed in again. With kPassOrder, slot 5 of the result is Halation, taken from contexts[7].
ToolContexts in_order(const ToolContexts& contexts, const ToolOrder& order) {
  ToolContexts ordered;
  for (std::size_t i = 0; i < kToolCount; ++i) ordered[i] = contexts[static_cast<std::size_t>(order[i])];
  return ordered;
}

void write_tool_flags(State& state, std::uint32_t mask) {
  auto bit = [mask](Tool tool) { return tool_present(tool, mask); };
  auto& input = state.input;
  // Without the input bit the camera and defringe flags keep the values the State came with. The
  // developer flag is written either way.
  if (bit(Input)) {
    input.enabled = true;
    input.camera.include = any(mask, kCameraBit);
    input.ca_reduction.include = any(mask, kDefringeBit);
  } else {
    input.include = false;
  }
  input.developer.include = any(mask, kDeveloperBit);
  state.film.include = bit(FilmProfile);
  state.film_compression.include = bit(FilmCompression);
  state.expand.include = bit(FilmExpand);
  auto& print = state.print_options;
  const bool has_print = bit(FilmPrint);
  // The breath bit also asks for print and color head, which Base drives while breath is on. Mask
  // 0x4000 includes both, 0x80 the color head alone, and 0x60 print with print media.
  print.include = has_print && any(mask, kPrintBit | kFilmBreathBit);
  print.color_head.include = has_print && any(mask, kColorHeadBit | kFilmBreathBit);
  print.print_media.include = has_print && any(mask, kPrintMediaBit);
  state.output.false_colors.include = bit(MonitorColors);
  state.grain_options.include = bit(Grain);
  state.halation_options.include = bit(Halation);
  state.bloom_options.include = bit(Bloom);
  state.vignette_options.include = bit(Vignette);
  state.film_breath.include = bit(FilmBreath);
  if (bit(FilmBreath)) {
    include_switched_off(print);
    include_switched_off(print.color_head);
  }
  state.gate_weave.include = bit(GateWeave);
  state.film_damage.include = bit(FilmDamage);
  state.overscan.include = bit(Overscan);
  state.output.include = bit(Output);
  state.blur_options.include = bit(Blur);
  state.color_checker.include = bit(ColorChecker);
}

}  // namespace vantrell::ofx
