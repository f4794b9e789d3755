/*
 * Builds the list of colour spaces a video input can offer and looks entries up in it. The
 * constructor reads the host settings once, turns them into make_space and add_space calls, and
 * makes the first listed space the default as well. A search by id or name yields an index for
 * get_space, where a failed search ends at the default space. An entry's position depends on the
 * host mode and the switches, so an id identifies a space across configurations while an index
 * does not.
 */
#include "processor/stream_input.h"

#include <algorithm>
#include <iterator>

#include "processor/stream_tables.h"
#include "state/host_settings.h"

namespace vantrell::processor {

// A failed search needs no check before this call: -1 converted to std::size_t is the largest
// value, so the bounds test picks default_space_. A reference to a list entry can dangle once
// add_space grows the vector.
const StreamSpace& StreamInput::get_space(std::size_t index) const {
  return index < spaces_.size() ? spaces_[index] : default_space_;
}

std::int64_t StreamInput::index_of_space_id(const std::string& id) const {
  const auto it = std::find_if(spaces_.begin(), spaces_.end(),
                               [&](const StreamSpace& space) { return space.id == id; });
  return it == spaces_.end() ? -1 : std::distance(spaces_.begin(), it);
}

std::int64_t StreamInput::index_of_space_name(const std::string& name) const {
  const auto it = std::find_if(spaces_.begin(), spaces_.end(),
                               [&](const StreamSpace& space) { return space.name == name; });
  return it == spaces_.end() ? -1 : std::distance(spaces_.begin(), it);
}

bool StreamInput::add_space(const StreamSpace& space) {
  if (index_of_space_id(space.id) >= 0) return false;
  spaces_.push_back(space);
  return true;
}

namespace video {
namespace {

// x^(1/0.9) forward, x^0.9 inverse; values below 0 pass unchanged.
constexpr VNTR_GammaParameters kGamma09{1u, 1.11111116f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};

// The one matrix is stored for both directions and is not inverted here, so an invertible matrix
// passed in has to be its own inverse.
StreamSpace::TransformFunc gamma_09_function(const StreamSpace::Matrix4& matrix) {
  StreamSpace::TransformFunc function;
  function.is_identity = false;
  function.cs_forward_matrix = matrix;
  function.cs_inverse_matrix = matrix;
  function.cs_params.gamma = kGamma09;
  return function;
}

// Host colour mode 1 carries the 0.9 gamma with zero matrices; the others the identity.
StreamSpace::TransformFunc current_function(std::int32_t host_color_mode) {
  if (host_color_mode == 1) return gamma_09_function(StreamSpace::Matrix4{});
  return {};
}

StreamSpace::TransformLut table_pair(StreamTable forward, StreamTable inverse) {
  return {false, stream_table(forward), stream_table(inverse)};
}

StreamSpace make_space(std::string id, std::string name, bool expandable,
                       StreamSpace::TransformFunc function, StreamSpace::TransformLut tables = {},
                       VNTR_StreamSpace_Type type = VNTR_ColorSpace) {
  StreamSpace space;
  space.type = type;
  space.expandable = expandable;
  space.transform_func = function;
  space.transform_lut = tables;
  space.id = std::move(id);
  space.name = std::move(name);
  return space;
}

}  // namespace

StreamInputPlugin::StreamInputPlugin() {
  const std::int32_t mode = get_host_color_mode();
  const bool extra = is_extra_input_spaces_enabled();
  const bool camera = is_camera_input_enabled();
  const StreamSpace::TransformFunc current = current_function(mode);
  // The lambda delays table generation: only a branch that lists an ACES space pays for it, about
  // 1.1 million floats per table on first use.
  const auto aces_tables = [] {
    return table_pair(StreamTable::AcesCctForward, StreamTable::AcesCctInverse);
  };

  // Modes 2 and 3 leave a list of one entry and return early, so the extra and camera switches
  // have no effect there.
  if (mode == 3 || mode == 2) {
    const StreamSpace only = mode == 3
        ? make_space("aces_cct_ap1", "ACEScct (AP1)", false, current, aces_tables())
        : make_space("aces_linear", "ACES/linear", false, current, aces_tables());
    set_default_space(only);
    add_space(only);
    return;
  }

  const StreamSpace rec709 = make_space("rec_709_g22", "Rec.709", true, current);
  set_default_space(rec709);
  add_space(rec709);
  add_space(make_space("rec_2020_g22", "Rec.2020", true, current));
  add_space(make_space("apple_gamma", "Apple Gamma 2.0", true,
                       gamma_09_function(StreamSpace::kIdentity)));
  if (extra) {
    add_space(make_space("aces_cct_ap1", "ACEScct (AP1)", false, current, aces_tables()));
    // With the extra spaces on, mode 0 lists seven entries ahead of the camera entry; the other
    // modes that get this far list five.
    if (mode == 0) {
      add_space(make_space("dvr_wg_rec709", "DVR WG/Rec709", false, current,
                           table_pair(StreamTable::DvrWgRec709Forward,
                                      StreamTable::DvrWgRec709Inverse)));
      add_space(make_space("dvr_wg_intermediate", "DVR WG/Intermediate", false, current,
                           table_pair(StreamTable::DvrWgIntermediateForward,
                                      StreamTable::DvrWgIntermediateInverse)));
    }
    add_space(make_space("cineon_log", "Cineon Film Log", false, current,
                         {false, stream_table(StreamTable::CineonForward), {0u, 0u, 0u, nullptr}}));
  }
  if (camera) {
    add_space(make_space("camera", "Choose Camera", true, current, {}, VNTR_Camera));
  }
}

}  // namespace video
}  // namespace vantrell::processor
