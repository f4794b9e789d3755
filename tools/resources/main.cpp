// Lists the compiled-in gate, perforation and damage catalogues and writes any embedded
// image to a PNG file.
//
//   vantrell-resources list
//   vantrell-resources write [--preview] gate <gate id> <shape id | perforation0 |
//                                 perforation1> <index> <file.png>
//   vantrell-resources write [--preview] damage <dust | hairs | scratches> <index> <file.png>
//
// `write` stores the embedded file byte for byte; with --preview it lays the image over
// mid grey and halves it until it is at most 1024 pixels wide, for looking at.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "resources/color_charts.h"
#include "resources/gate_repository.h"
#include "resources/patch_repository.h"

namespace {

using namespace vantrell;

// A null list counts as empty, so entries without images can be listed and named in error texts
// like the others.
std::size_t count(const ImageList* list) { return list ? list->size() : 0; }

void list() {
  const auto repo = get_gate_repo();
  std::cout << "gates:\n";
  // The repository hands out keys, and each gate is then fetched by its key.
  for (const std::uint64_t key : repo->list({})) {
    const auto gate = repo->find(key);
    std::cout << "  " << gate->id << "  \"" << gate->caption << "\"  " << gate->frame_size.x()
              << "x" << gate->frame_size.y() << "\n";
    for (const PatchImageSet& shape : gate->shapes)
      std::cout << "    shape " << shape.patch.id << "  \"" << shape.patch.name << "\"  "
                << count(shape.images) << " images\n";
    for (std::size_t i = 0; i < gate->perforations.size(); ++i)
      std::cout << "    perforation" << i << " " << gate->perforations[i].patch.id << "  "
                << count(gate->perforations[i].images) << " images\n";
  }
  std::cout << "damage:\n";
  for (const PatchBundleEntry& entry : patch_bundle_list())
    std::cout << "  " << entry.state.id << "  \"" << entry.state.name << "\"  "
              << count(entry.images) << " images\n";
  std::cout << "colour charts:\n";
  for (std::size_t i = 0; i < 3; ++i) {
    const Chart& chart = color_checker(i);
    // The row length is taken from the first row alone, which needs a chart with at least one row.
    std::cout << "  " << i << "  " << chart.size() << " rows of " << chart.front().size() << "\n";
  }
}

// Finds the image list named by the arguments of write, which has already checked their number:
// gate, id, shape for a gate, or damage, type. The result may be null when the entry has no
// images; unknown names throw.
const ImageList* find_list(const std::vector<std::string>& args) {
  if (args[0] == "gate") {
    const auto gate = find_gate_by_name(args[1]);
    if (!gate) throw std::runtime_error("no gate " + args[1]);
    // The two perforation names are tested before the shapes, so a shape with such an id could not
    // be reached.
    if (args[2] == "perforation0") return gate->perforations[0].images;
    if (args[2] == "perforation1") return gate->perforations[1].images;
    return gate->find_shape(args[2]).images;
  }
  if (args[0] == "damage") {
    for (const PatchBundleEntry& entry : patch_bundle_list())
      if (entry.state.id == args[1]) return entry.images;
    throw std::runtime_error("no damage type " + args[1]);
  }
  throw std::runtime_error("unknown kind " + args[0]);
}

// Makes a viewable picture from an encoded image. One with four channels is blended over mid grey
// by its alpha, others keep their pixels. Then the width is halved until it is at most 1024: 4096
// goes to 2048 and 1024, while 3000 ends at 750.
cv::Mat preview(const std::vector<std::uint8_t>& png) {
  // IMREAD_UNCHANGED keeps the alpha channel, which the default mode would drop.
  cv::Mat image = cv::imdecode(png, cv::IMREAD_UNCHANGED);
  if (image.empty()) throw std::runtime_error("the image does not decode");
  if (image.channels() == 4) {
    cv::Mat grey(image.size(), CV_8UC3, cv::Scalar(128, 128, 128)), out;
    std::vector<cv::Mat> planes;
    cv::split(image, planes);
    cv::Mat alpha, colour;
    // Alpha is repeated three times because the products below work element by element and need
    // matching channel counts.
    cv::merge(std::vector<cv::Mat>{planes[3], planes[3], planes[3]}, alpha);
    cv::merge(std::vector<cv::Mat>{planes[0], planes[1], planes[2]}, colour);
    // Only alpha is scaled to 0..1; colour and grey stay in 0..255. A colour of 200 with alpha 128
    // gives 200 × 0.502 + 128 × 0.498, about 164, and alpha 0 gives the plain grey.
    alpha.convertTo(alpha, CV_32FC3, 1.0 / 255.0);
    colour.convertTo(colour, CV_32FC3);
    grey.convertTo(grey, CV_32FC3);
    out = colour.mul(alpha) + grey.mul(cv::Scalar::all(1.0) - alpha);
    out.convertTo(image, CV_8UC3);
  }
  while (image.cols > 1024) cv::resize(image, image, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
  return image;
}

// Returns 2 for a wrong number of arguments, which main answers with the usage text; other
// failures throw. The arguments come by value because the --preview flag is removed, so that later
// positions are the same with and without it.
int write(std::vector<std::string> args) {
  bool for_viewing = false;
  if (!args.empty() && args[0] == "--preview") {
    for_viewing = true;
    args.erase(args.begin());
  }
  // A gate needs one word more than a damage type. Index and file are the last two either way: for
  // "damage dust 3 a.png" expected is 4, the index is args[2] and the file args[3].
  const std::size_t expected = !args.empty() && args[0] == "gate" ? 5 : 4;
  if (args.size() != expected) return 2;
  const ImageList* images = find_list(args);
  const std::size_t index = std::stoul(args[expected - 2]);
  // The null test has to come first, since size() is called on the list.
  if (!images || index >= images->size())
    throw std::runtime_error("no image " + args[expected - 2] + " (the list holds " +
                             std::to_string(count(images)) + ")");
  const std::string& file = args[expected - 1];
  if (for_viewing) {
    if (!cv::imwrite(file, preview((*images)[index]))) throw std::runtime_error("cannot write " + file);
    return 0;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>((*images)[index].data()),
            static_cast<std::streamsize>((*images)[index].size()));
  // A failed open leaves the stream in a failed state, so this test reports that too.
  if (!out) throw std::runtime_error("cannot write " + file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 1 && args[0] == "list") {
      list();
      return 0;
    }
    // A result other than 0 falls through to the usage text, as an unknown command does.
    if (!args.empty() && args[0] == "write" && write({args.begin() + 1, args.end()}) == 0) return 0;
  } catch (const std::exception& e) {
    std::cerr << "vantrell-resources: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: vantrell-resources list\n"
               "       vantrell-resources write [--preview] gate <gate id> <shape id | "
               "perforation0 | perforation1> <index> <file.png>\n"
               "       vantrell-resources write [--preview] damage <dust | hairs | "
               "scratches> <index> <file.png>\n";
  return 2;
}
