/*
 * Builds the fixed list of film gates and the list of perforation records, each once on first use.
 * A table row per gate joins a geometry, a mask artwork, a perforation record and a strip artwork;
 * make_gate expands the row into a definition with four shapes and two perforation sets, whose
 * images come from the embedded lists. The geometries and records live in function-local statics,
 * so the rows can refer to them while the catalogue is being built.
 */
#include "resources/gate_catalogue.h"

#include <array>
#include <string>

#include "resources/artwork.h"

namespace vantrell {
namespace {

using art::Mask;
using art::Perforation;
using art::Shape;

// Frame size and gate opening corners (top-left, bottom-left, bottom-right, top-right).
struct Geometry {
  math::float2 frame_size;
  std::array<math::float2, 4> corners;
};

// The edges are given as left, top, right, bottom, while art::MaskArt stores left, right, top,
// bottom. Super 8mm's 780, 50, 3640, 2204 becomes the corners (780, 50), (780, 2204), (3640,
// 2204), (3640, 50).
Geometry geometry(int width, int height, float left, float top, float right, float bottom) {
  return {{static_cast<float>(width), static_cast<float>(height)},
          {{{left, top}, {left, bottom}, {right, bottom}, {right, top}}}};
}

// Takes the frame size from the mask artwork, so the two cannot differ. The opening is passed
// separately because it is not the artwork's exact pixel range: Super 8mm has 780 to 3640 here and
// 773 to 3635 in art::kMasks.
Geometry geometry(Mask mask, float left, float top, float right, float bottom) {
  const art::MaskArt& a = art::kMasks[static_cast<std::size_t>(mask)];
  return geometry(a.width, a.height, left, top, right, bottom);
}

struct Geometries {
  Geometry super_8mm = geometry(Mask::super_8mm, 780, 50, 3640, 2204);
  Geometry standard_16mm = geometry(Mask::standard_16mm, 620, 50, 3490, 2204);
  Geometry super_16mm = geometry(Mask::super_16mm, 580, 50, 4260, 2204);
  Geometry ultra_16mm = geometry(Mask::ultra_16mm, 380, 200, 3740, 2050);
  Geometry super_35mm = geometry(Mask::standard_16mm, 620, 50, 3490, 2204);
  Geometry widescreen_35mm = geometry(Mask::widescreen_35mm, 624, 36, 3490, 1616);
  Geometry ultra_panavision_65mm = geometry(Mask::ultra_panavision_65mm, 590, 50, 7800, 2750);
  // No gate uses it.
  Geometry polaroid = geometry(4096, 4096, 700, 880, 3450, 3790);
};

// Sets only the id and the name; the other members keep the defaults of PatchState.
states::PatchState record(const char* id, const char* caption) {
  states::PatchState state;
  state.id = id;
  state.name = caption;
  return state;
}

struct Perforations {
  states::PatchState super_8mm = record("film_perforations_super_8mm_133", "Film Perforations Super 8mm");
  states::PatchState standard_16mm =
      record("film_perforations_standard_16mm_137", "Film Perforation Standard 16mm");
  states::PatchState super_16mm = record("film_perforations_standard_16mm_166", "Film Perforation Ultra 16mm");
  states::PatchState ultra_16mm = record("film_perforations_ultra_16mm_185", "Film Perforation Ultra 16mm");
  states::PatchState academy_super_35mm =
      record("film_perforations_academy_super_35mm_137", "Film Perforations Academy Super 35mm");
  states::PatchState widescreen_35mm =
      record("film_perforations_widescreen_35mm_185", "Film Perforations Widescreen 35mm");
  states::PatchState ultra_panavision_65mm =
      record("film_perforations_ultra_panavision_65mm_276", "Film Perforations Ultra Panavision 65mm");
  states::PatchState polaroid = record("film_perforations_polaroid_base", "Polaroid Base");

  // This order is the order of perforation_records. It includes the polaroid record, which no gate
  // entry refers to.
  std::vector<states::PatchState> all() const {
    return {super_8mm,          standard_16mm,   super_16mm,           ultra_16mm,
            academy_super_35mm, widescreen_35mm, ultra_panavision_65mm, polaroid};
  }
};

const Geometries& geometries() {
  static const Geometries g;
  return g;
}

const Perforations& perforations() {
  static const Perforations p;
  return p;
}

// One row of the gate table, filled by position, so the member order must match the rows in
// gate_catalogue. The two references must outlive the row; they point into the statics behind
// geometries and perforations.
struct GateEntry {
  const char* id;
  const char* caption;
  float aspect;
  const Geometry& geometry;
  // Selects the images, while geometry gives the frame size; both must name artwork with the same
  // canvas. Super 35mm meets this by using Mask::standard_16mm for both.
  Mask mask;
  const char* sharp_id;
  // Matched to the shapes by position in make_gate. For Super 8mm the first three, 100, 25 and
  // 300, equal the corner radii of its mask artwork.
  std::array<float, 4> aux;  // Normal, Sharp, Rounded, OFF
  const states::PatchState& perforation;
  // Kept apart from the record because several gates can share one strip: the three 16mm gates
  // have their own records but all use Perforation::sixteen_mm.
  Perforation strip;
  std::uint8_t has_left;
  std::uint8_t has_right;
  float exposure_bias;
};

OverscanBundleDefinition make_gate(const GateEntry& e) {
  OverscanBundleDefinition gate;
  gate.id = e.id;
  gate.caption = e.caption;
  gate.kinds = {0, 1};
  gate.aspect = e.aspect;
  gate.frame_size = e.geometry.frame_size;
  gate.corners = e.geometry.corners;
  // The rows must follow the order of art::Shape, since the loop below casts the row index to a
  // Shape to find the images.
  const std::array<std::pair<const char*, const char*>, art::kShapeCount> shapes{{
      {"film_gate_neat_normal", "Neat Normal"},
      {e.sharp_id, "Neat Sharp"},
      {"film_gate_neat_rounded", "Neat Rounded"},
      {"film_gate_empty", "OFF"},
  }};
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    PatchImageSet shape;
    shape.patch.id = shapes[s].first;
    shape.patch.name = shapes[s].second;
    // For Mask::super_16mm (2) and Shape::sharp (1) the list index is 2 * 4 + 1 = 9. The address
    // is valid even before the lists are filled, so building a gate does not depend on their
    // initialisation.
    shape.images = embedded_list(art::mask_list(e.mask, static_cast<Shape>(s)));
    shape.has_left = shape.has_right = 1;
    shape.aux_value = e.aux[s];
    gate.shapes.push_back(shape);
  }
  // Index 0 gets the negative strip and index 1 the positive one; record and side flags are the
  // same for both. Perforation::widescreen_35mm (3) follows the 24 mask lists, giving 24 + 3 * 2 =
  // 30 for negative and 31 for positive.
  for (const bool positive : {false, true}) {
    PatchImageSet& set = gate.perforations[positive ? 1 : 0];
    set.patch = e.perforation;
    set.images = embedded_list(art::perforation_list(e.strip, positive));
    set.has_left = e.has_left;
    set.has_right = e.has_right;
  }
  gate.exposure_bias = e.exposure_bias;
  return gate;
}

}  // namespace

const std::vector<OverscanBundleDefinition>& gate_catalogue() {
  // The initialiser runs once, even when several threads make the first call together, and the
  // returned reference stays valid until static destruction.
  static const std::vector<OverscanBundleDefinition> catalogue = [] {
    const Geometries& g = geometries();
    const Perforations& p = perforations();
    constexpr const char* sharp = "film_gate_neat_sharp";
    const GateEntry entries[] = {
        {"film_gates_super_8mm_133", "Super 8mm 1.33:1", 1.33f, g.super_8mm, Mask::super_8mm, sharp,
         {100, 25, 300, 0}, p.super_8mm, Perforation::super_8mm, 1, 0, 0.0f},
        {"film_gates_standard_16mm_137", "Standard 16mm 1.37:1", 1.37f, g.standard_16mm,
         Mask::standard_16mm, sharp, {50, 25, 175, 0}, p.standard_16mm, Perforation::sixteen_mm,
         1, 1, 0.0f},
        // This gate alone spells its sharp shape with a capital S.
        {"film_gates_super_16mm_166", "Super 16mm 1.66:1", 1.66f, g.super_16mm, Mask::super_16mm,
         "film_gate_neat_Sharp", {75, 25, 200, 0}, p.super_16mm, Perforation::sixteen_mm, 1, 0,
         0.0f},
        {"film_gates_ultra_16mm_185", "Ultra 16mm 1.85:1", 1.85f, g.ultra_16mm, Mask::ultra_16mm,
         sharp, {50, 25, 200, 0}, p.ultra_16mm, Perforation::sixteen_mm, 0, 1, 0.0f},
        {"film_gates_academy_super_35mm_137", "Super 35mm 1.37:1", 1.37f, g.super_35mm,
         Mask::standard_16mm, sharp, {50, 25, 175, 0}, p.academy_super_35mm,
         Perforation::academy_super_35mm, 1, 1, 1.0f},
        {"film_gates_widescreen_35mm_185", "Widescreen 35mm 1.85:1", 1.85f, g.widescreen_35mm,
         Mask::widescreen_35mm, sharp, {50, 25, 175, 0}, p.widescreen_35mm,
         Perforation::widescreen_35mm, 1, 1, 1.0f},
        {"film_gates_ultra_panavision_65mm_276", "Ultra Panavision 65mm 2.76:1", 2.76f,
         g.ultra_panavision_65mm, Mask::ultra_panavision_65mm, sharp, {0, 25, 75, 250},
         p.ultra_panavision_65mm, Perforation::ultra_panavision_65mm, 1, 1, 1.0f},
    };
    std::vector<OverscanBundleDefinition> gates;
    // The catalogue keeps the order of the rows. The rows themselves end with this lambda, which
    // is fine because make_gate copies the geometry and the record into each definition.
    for (const GateEntry& e : entries) gates.push_back(make_gate(e));
    return gates;
  }();
  return catalogue;
}

const std::vector<states::PatchState>& perforation_records() {
  static const std::vector<states::PatchState> records = perforations().all();
  return records;
}

}  // namespace vantrell
