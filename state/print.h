/*
 * Declares the print stage's settings, with ranges that are mostly symmetric around a neutral
 * zero. Print owns a colour head, a toning record and a film profile by value, so copying a Print
 * copies them too. These types declare save functions and no load.
 */
#pragma once

#include "state/enums.h"
#include "state/film.h"
#include "state/ranged_value.h"
#include "state/serial.h"

namespace vantrell::states {

// Subtractive yellow, magenta and cyan filtration blended onto the image.
struct ColorHead {
  // Starts at normal mode and full opacity, which maps to 1.
  struct Blending {
    VNTR_BlendingMode mode = VNTR_Normal;
    RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};

    void save(OutputArchive& ar, std::uint32_t version) const;
  };

  bool include = true;
  bool enabled = false;
  // The three filters map -50 to 50 onto -1 to 1, so the default 0 gives 0 and 25 gives 0.5.
  RangedValue yellow{0.0f, -50.0f, 50.0f, -1.0f, 1.0f};
  RangedValue magenta{0.0f, -50.0f, 50.0f, -1.0f, 1.0f};
  RangedValue cyan{0.0f, -50.0f, 50.0f, -1.0f, 1.0f};
  RangedValue preserve_exposure{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  Blending blending;
  bool preserve_density = false;
  bool colors_gang = false;

  void save(OutputArchive& ar, std::uint32_t version) const;
};

// Toning of shadows, midtones and highlights; it has no include flag.
struct SplitToning {
  bool enabled = false;
  // A control of 50 gives 0.4 for shadows and highlights but 0.325 for midtones, whose out range
  // is narrower.
  RangedValue shadows{0.0f, -100.0f, 100.0f, -0.8f, 0.8f};
  RangedValue midtones{0.0f, -100.0f, 100.0f, -0.65f, 0.65f};
  RangedValue highlights{0.0f, -100.0f, 100.0f, -0.8f, 0.8f};

  void save(OutputArchive& ar, std::uint32_t version) const;
};

struct Print {
  bool include = true;
  bool enabled = true;
  bool cineon_print_space = false;
  // A film-profile record whose default leaves compression off.
  FilmProfile print_media = [] {
    // Runs for each Print built without its own print_media; the other fields keep FilmProfile's
    // defaults.
    FilmProfile media;
    media.compression_enabled = false;
    return media;
  }();
  float print_density = 4.0f;
  float exposure = 0.0f;
  RangedValue tonal_contrast{0.0f, -50.0f, 50.0f, -0.5f, 0.5f};
  RangedValue color_density{0.0f, -100.0f, 100.0f, -1.0f, 1.0f};
  RangedValue saturation{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  bool print_film_emulation = false;
  VNTR_PrintExposureModel print_model = VNTR_NormalPrintModel;
  ColorHead color_head;
  SplitToning toning;

  void save(OutputArchive& ar, std::uint32_t version) const;
};

}  // namespace vantrell::states

// Nested Blending needs its own entry, as cereal looks versions up by exact type.
CEREAL_CLASS_VERSION(vantrell::states::Print, 5)
CEREAL_CLASS_VERSION(vantrell::states::ColorHead, 2)
CEREAL_CLASS_VERSION(vantrell::states::ColorHead::Blending, 0)
CEREAL_CLASS_VERSION(vantrell::states::SplitToning, 2)
