#include "ofx/context_makers.h"

#include <memory>

#include "ofx/contexts/film_compression_context.h"
#include "ofx/contexts/film_expand_context.h"
#include "ofx/contexts/output_context.h"
#include "ofx/contexts/vignette_context.h"
#include "ofx/tool_table.h"

namespace vantrell::ofx {
namespace {

template <class Context>
void install(Tool tool) {
  set_context_maker(tool, [](const ContextArgs& args) -> std::shared_ptr<EffectContext> {
    return std::make_shared<Context>(args.tool_mask, args.default_on_mask, args.container, args.effect);
  });
}

}  // namespace

void install_context_makers() {
  install<FilmCompressionContext>(Tool::FilmCompression);
  install<FilmExpandContext>(Tool::FilmExpand);
  install<VignetteContext>(Tool::Vignette);
  install<OutputContext>(Tool::Output);
}

}  // namespace vantrell::ofx
