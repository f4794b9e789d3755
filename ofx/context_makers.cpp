/*
 * Connects each tool to a factory that builds its effect context from the arguments supplied when
 * a context is requested. Tools with a class of their own name it as a template argument; the
 * others hand over a parameter table, and the generic preset or plain table context is chosen from
 * the table's type. Nothing is constructed during installation, so the makers have to be in place
 * before the first context is asked for.
 */
#include "ofx/context_makers.h"

#include <memory>
#include <type_traits>

#include "ofx/contexts/bloom_context.h"
#include "ofx/contexts/blur_context.h"
#include "ofx/contexts/color_checker_context.h"
#include "ofx/contexts/export_context.h"
#include "ofx/contexts/film_breath_context.h"
#include "ofx/contexts/film_compression_context.h"
#include "ofx/contexts/film_damage_context.h"
#include "ofx/contexts/film_expand_context.h"
#include "ofx/contexts/film_print_context.h"
#include "ofx/contexts/film_profile_context.h"
#include "ofx/contexts/gate_weave_context.h"
#include "ofx/contexts/grain_context.h"
#include "ofx/contexts/halation_context.h"
#include "ofx/contexts/input_context.h"
#include "ofx/contexts/monitor_colors_context.h"
#include "ofx/contexts/output_context.h"
#include "ofx/contexts/overscan_context.h"
#include "ofx/contexts/vignette_context.h"
#include "ofx/tool_table.h"

namespace vantrell::ofx {
namespace {

// Chosen when only a tool is passed. Context needs a constructor taking the two masks, the
// container and the effect, in that order.
template <class Context>
void install(Tool tool) {
  set_context_maker(tool, [](const ContextArgs& args) -> std::shared_ptr<EffectContext> {
    return std::make_shared<Context>(args.tool_mask, args.default_on_mask, args.container, args.effect);
  });
}

// A tool whose context is its table alone, with or without presets.
template <class Table>
void install(Tool tool, const Table& table) {
  using Context = std::conditional_t<std::is_same_v<Table, PresetTable>, PresetContext, TableContext>;
  // The table is captured by reference and used each time the maker runs, so it must outlive the
  // maker. Pass a table with static storage, as blur_table() returns, and not a temporary.
  set_context_maker(tool, [&table](const ContextArgs& args) -> std::shared_ptr<EffectContext> {
    return std::make_shared<Context>(table, args.tool_mask, args.default_on_mask, args.container, args.effect);
  });
}

}  // namespace

// A new tool needs a line here as well as its table or class.
void install_context_makers() {
  install<InputContext>(Tool::Input);
  install<FilmProfileContext>(Tool::FilmProfile);
  install<FilmPrintContext>(Tool::FilmPrint);
  install(Tool::FilmCompression, film_compression_table());
  install<FilmExpandContext>(Tool::FilmExpand);
  install(Tool::MonitorColors, monitor_colors_table());
  install(Tool::Halation, halation_table());
  install<VignetteContext>(Tool::Vignette);
  install(Tool::Grain, grain_table());
  install<BloomContext>(Tool::Bloom);
  install<OverscanContext>(Tool::Overscan);
  install(Tool::FilmBreath, film_breath_table());
  install(Tool::GateWeave, gate_weave_table());
  install<FilmDamageContext>(Tool::FilmDamage);
  install(Tool::Output, output_table());
  install<ExportContext>(Tool::Export);
  install(Tool::Blur, blur_table());
  install(Tool::ColorChecker, color_checker_table());
}

}  // namespace vantrell::ofx
