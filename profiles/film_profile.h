#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/defaults.h"
#include "common/error.h"
#include "gpu/clut.h"
#include "gpu/command.h"
#include "src/profile_files/mlut_reader.h"
#include "state/stream_space.h"

namespace vantrell {

// A film or print profile file's LUT images as up to four device-resident LUTs: slot i holds
// the file's i-th image (0 under-, 1 normally, 2 over-exposed, 3 a fourth that no kernel
// reads). Made and loaded once by the film profile cache, then only read.
class FilmProfile : public Command {
 public:
  static constexpr std::size_t kSlots = 4;

  FilmProfile(QueueHandle queue, int target_type, const StreamSpace& space,
              std::int32_t profile_kind, bool wait_completed = kDefaultWaitCompleted);
  ~FilmProfile() override = default;

  // Fills the slots from the document's images in order, ignoring those past the fourth.
  // The first image that cannot be decoded stops the load with its error; the slots before
  // it stay filled. GPU failures throw.
  Error load(const film::MlutDocument& document);

  // Slot index (0 to 3), empty when the file had fewer images; throws std::out_of_range for
  // any other index.
  const std::shared_ptr<CLutTransform>& get_clut(std::size_t index) const { return cluts_.at(index); }
  const StreamSpace& get_space() const { return space_; }
  std::int32_t get_profile_kind() const { return profile_kind_; }
  int get_target_type() const { return target_type_; }

 private:
  StreamSpace space_;
  std::int32_t profile_kind_;
  std::array<std::shared_ptr<CLutTransform>, kSlots> cluts_;
  int target_type_;
};

}  // namespace vantrell
