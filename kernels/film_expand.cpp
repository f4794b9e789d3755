/*
 * Feeds the range stretch kernel from the state's expand record: args converts the settings, and
 * setup binds them as arguments 2 to 5 in the order of the Args fields.
 */
#include "kernels/film_expand.h"

#include "gpu/arg_list.h"

namespace vantrell {

FilmExpandKernel::Args FilmExpandKernel::args(const State& state) {
  const auto& expand = state.expand;
  // Blacks and whites are divided by 100, so 5 becomes 0.05, while impact goes through unscaled.
  return {expand.blacks.value / 100.0f, expand.whites.value / 100.0f, expand.value.impact,
          static_cast<std::int32_t>(expand.value.mode)};
}

FilmExpandKernel::FilmExpandKernel(QueueHandle queue, const State& state, Texture source,
                                   Texture destination, bool wait_completed,
                                   std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state) {}

FilmExpandKernel::~FilmExpandKernel() = default;

void FilmExpandKernel::setup(CommandEncoder& encoder) {
  const Args a = args(state_);
  ArgList(encoder, 2).f32(a.black_point).f32(a.white_point).f32(a.impact).i32(a.mode);
}

}  // namespace vantrell
