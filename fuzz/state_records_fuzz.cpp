// State record loads (from_json_text). Mode 0 to 3: the bytes as the text of a Grain, Halation,
// FilmBreath or GateWeave record; a load either succeeds, and the record written again loads
// back equal, or throws cereal::Exception and leaves the record as it was. Mode 4: the bytes
// give a FilmBreath's numbers, which are written and must load back exactly.

#include <cmath>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "state/json_text.h"
#include "state/look.h"
#include "state/temporal.h"

namespace vantrell::fuzz {
namespace {

VANTRELL_FUZZ_TARGET(state_records);

using states::from_json_text;
using states::json_text;
using states::FilmBreath;
using states::GateWeave;
using states::Grain;
using states::Halation;

template <class Record>
void check_load(const std::string& text) {
  const Record before;
  Record loaded;
  try {
    from_json_text(text, "profile", loaded);
  } catch (const cereal::Exception&) {
    FUZZ_CHECK(loaded == before, "a failed load changed the record");
    return;
  }
  Record again;
  from_json_text(json_text("profile", loaded), "profile", again);
  FUZZ_CHECK(again == loaded, "the loaded record does not load back equal");
}

// Numbers from the bytes, in order, repeated; non-finite floats become 0.
struct Numbers {
  Input bytes;
  std::size_t at = 0;
  template <class T>
  T next() {
    T value{};
    std::uint8_t raw[sizeof(T)];
    for (auto& b : raw) b = bytes.empty() ? 0 : bytes[at++ % bytes.size()];
    std::memcpy(&value, raw, sizeof(T));
    if constexpr (std::is_floating_point_v<T>) {
      if (!std::isfinite(value)) value = 0;
    }
    return value;
  }
  RangedValue range() { return {next<float>(), next<float>(), next<float>()}; }
};

void check_written(Input bytes) {
  Numbers n{bytes};
  FilmBreath written;
  written.enabled = n.next<std::uint8_t>() & 1;
  written.period = n.next<std::int32_t>();
  written.length = n.next<std::int32_t>();
  written.exposure.impact = n.range();
  written.contrast.impact = n.range();
  written.color.impact = n.range();
  written.impact = n.range();
  FilmBreath loaded;
  from_json_text(json_text("profile", written), "profile", loaded);
  // Out ranges never come from the text.
  for (auto* range : {&loaded.exposure.impact, &loaded.contrast.impact, &loaded.color.impact, &loaded.impact}) {
    range->out_min = 0.0f;
    range->out_max = 1.0f;
  }
  FUZZ_CHECK(loaded == written, "a written record loads back different");
}

void state_records_one(Input input) {
  if (input.empty()) return;
  const std::string text = text_of(input.subspan(1));
  switch (input[0] % 5) {
    case 0: return check_load<Grain>(text);
    case 1: return check_load<Halation>(text);
    case 2: return check_load<FilmBreath>(text);
    case 3: return check_load<GateWeave>(text);
    default: return check_written(input.subspan(1));
  }
}

Seeds state_records_seeds() {
  Grain grain;
  grain.scale.value = 12.5f;
  grain.type = 1;
  Halation halation;
  halation.opacity.value = 0.1f;
  FilmBreath breath;
  breath.period = 8;
  breath.impact.value = 1e-7f;
  GateWeave weave;
  weave.angle = -0.002f;
  return {bytes_of(json_text("profile", grain), 0), bytes_of(json_text("profile", halation), 1),
          bytes_of(json_text("profile", breath), 2), bytes_of(json_text("profile", weave), 3),
          {4, 1, 8, 0, 0, 0, 48, 0, 0, 0, 0, 0, 0x20, 0x41, 0, 0, 0x80, 0x3f}};
}

}  // namespace
}  // namespace vantrell::fuzz
