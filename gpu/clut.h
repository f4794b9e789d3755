#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "common/error.h"
#include "gpu/command.h"
#include "gpu/texture_holder.h"

namespace vantrell {

struct StreamSpace;

// LUT types.
enum LutType : int { kLut1D = 0, kLut2D = 1, kLut3D = 2 };

// A colour look-up table held in a texture: a 3D texture of size^3 entries for 3D tables,
// the square image layout of framework/shaders/shared/square_lut.h for 2D tables.
class CLut : public Command {
 public:
  struct Options {
    std::uint64_t size = 0;  // edge length of the colour cube
    std::uint32_t pixel_format = kDefault3DPixelFormat;
  };

  CLut(QueueHandle queue, bool wait_completed = kDefaultWaitCompleted,
       std::string library_path = kDefaultLibraryPath);

  Texture get_texture() const { return texture_; }
  int get_lut_type() const { return type_; }
  // Edge length of the colour cube; 0 while the table is empty.
  std::uint64_t get_lut_size() const { return size_; }
  const std::string& get_library_path() const { return library_path_; }

 protected:
  void set_lut(Texture texture, int type, std::uint64_t size);

 private:
  std::string library_path_;
  Texture texture_;
  int type_ = kLut3D;
  std::uint64_t size_ = 0;
};

// A 3D table from float RGBA entries in memory.
class CLutCubeInput : public CLut {
 public:
  explicit CLutCubeInput(QueueHandle queue);
  // Reads n^3 RGBA entries (red fastest, then green, then blue) into a new 3D texture of
  // full-precision floats. Code 300 when there are no entries.
  Error load(const float* rgba, std::size_t n);
};

// The identity table of a size: entry (r, g, b) holds (r, g, b) / (size - 1), alpha 1
// (kName), in a new 4-channel 3D texture.
class CLut3DIdentity : public CLut {
 public:
  static constexpr const char* kName = "kernel_make3DLut";

  CLut3DIdentity(QueueHandle queue, const Options& options,
                 bool wait_completed = kDefaultWaitCompleted,
                 const std::string& library_path = kDefaultLibraryPath);
  // The pixel format of 3D tables (full-precision float).
  CLut3DIdentity(QueueHandle queue, std::uint64_t size,
                 bool wait_completed = kDefaultWaitCompleted,
                 const std::string& library_path = kDefaultLibraryPath);
};

// A 2D (square) table decoded from an encoded LUT image (a 16-bit RGBA PNG) as floats.
class CLutSquareInput : public CLut {
 public:
  explicit CLutSquareInput(QueueHandle queue);
  // The texture input's error when the image cannot be decoded; code 300 "LUT image size is
  // not supported" when it is not an L^3 x L^3 square.
  Error load(const std::vector<std::uint8_t>& bytes);
};

// A table converted from another into a target type and size (0: the source's size). A
// square source and a 3D target use kName; other pairs are not supported and throw a
// runtime error, as do GPU failures.
class CLutTransform : public CLut {
 public:
  static constexpr const char* kName = "kernel_convert2DLut_to_3DLut";

  CLutTransform(QueueHandle queue, const CLut& source, int target_type,
                std::uint64_t target_size, const StreamSpace* space, std::int32_t kind,
                bool wait_completed = kDefaultWaitCompleted,
                const std::string& library_path = kDefaultLibraryPath);

  // Kept for the caller; the conversion does not read them.
  const StreamSpace* get_stream_space() const { return space_; }
  std::int32_t get_kind() const { return kind_; }

 private:
  const StreamSpace* space_;
  std::int32_t kind_;
};

}  // namespace vantrell
