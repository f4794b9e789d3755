// vantrell-profilefile: makes and dumps profile files.
//
//   vantrell-profilefile make OUT.clut|OUT.mlut [--key-file F] [--set NAME=VALUE]...
//                        [--lut IMAGE.png | --identity L]...
//   vantrell-profilefile dump FILE.clut|FILE.mlut [--key-file F]
//   vantrell-profilefile new-key OUT
//
// The payload key comes from VANTRELL_PROFILE_KEY or the --key-file (64 hexadecimal
// digits). LUT images are taken in the order given; --identity L adds an identity cube
// of size L² (an L³ × L³ image). "make" sets "datetime" to the current time unless given.
#include <sodium.h>

#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "crypto/sodium.h"
#include "common/private_files.h"
#include "common/regular_file.h"
#include "src/profile_files/clut_reader.h"
#include "src/profile_files/mlut_reader.h"
#include "src/profile_files/payload_key.h"
#include "src/profile_files/profile_properties.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"

namespace {

using vantrell::Bytes;
namespace writer = vantrell::profile_writer;

// Ends the process with code 2, which sets a malformed command line apart from the code 1 of a
// failed command. Being noreturn, it lets callers carry on without a return of their own.
[[noreturn]] void usage() {
  std::cerr << "usage: vantrell-profilefile make OUT.clut|OUT.mlut [--key-file F] [--set NAME=VALUE]...\n"
               "                            [--lut IMAGE.png | --identity L]...\n"
               "       vantrell-profilefile dump FILE.clut|FILE.mlut [--key-file F]\n"
               "       vantrell-profilefile new-key OUT\n";
  std::exit(2);
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The name alone picks the format, for writing and for reading, and the match is case-sensitive.
// Any other ending throws, which main reports as a failure and not as a usage error.
bool is_clut(const std::string& path) {
  if (ends_with(path, ".clut")) return true;
  if (ends_with(path, ".mlut")) return false;
  throw std::invalid_argument(path + ": the name must end in .clut or .mlut");
}

Bytes read_bytes(const std::string& path) {
  const auto text = vantrell::read_regular_file(path);
  if (!text) throw std::runtime_error(text.error().message());
  return Bytes(text->begin(), text->end());
}

// Turns a failed key load into an exception, so make and dump can treat the key as present.
Bytes key_from(const std::string& key_file) {
  auto key = vantrell::load_profile_key(key_file);
  if (!key) throw std::runtime_error(key.error().message());
  return *key;
}

struct Options {
  std::string key_file;
  vantrell::XmpProperties properties;
  // Encoded images in command-line order, with --lut and --identity entries mixed as they were
  // given.
  std::vector<Bytes> luts;
};

// Reads name and value pairs from argv[first] on. With with_content false, as for dump, the
// options that describe new content are refused and only --key-file is left.
Options parse_options(int argc, char** argv, int first, bool with_content) {
  Options options;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each option takes a value, so a last word standing alone is an error whatever it says; the
    // check also keeps the next line within argv.
    if (i + 1 >= argc) usage();
    const std::string value = argv[++i];
    if (arg == "--key-file") {
      options.key_file = value;
    } else if (with_content && arg == "--set") {
      // Only the first '=' separates, so a value may contain more of them: "a=b=c" sets a to
      // "b=c". A repeated name keeps its last value.
      const auto equals = value.find('=');
      if (equals == std::string::npos) usage();
      options.properties[value.substr(0, equals)] = value.substr(equals + 1);
    } else if (with_content && arg == "--lut") {
      // Decoded and encoded again: checks the layout and stores 16-bit RGBA.
      options.luts.push_back(writer::encode_lut_image(writer::decode_lut_image(read_bytes(value))));
    } else if (with_content && arg == "--identity") {
      options.luts.push_back(writer::encode_lut_image(writer::identity_cube(std::stoul(value))));
    } else {
      usage();
    }
  }
  return options;
}

// The key, the file name and the LUT count are checked before anything is written, so a failure in
// one of them leaves the output path alone. Options come by value because the date is added to
// them.
int make(const std::string& out, Options options) {
  const Bytes key = key_from(options.key_file);
  // try_emplace leaves a datetime given with --set as it is.
  options.properties.try_emplace("datetime", vantrell::profile_files::format_utc_time(std::time(nullptr)));
  if (is_clut(out)) {
    if (options.luts.size() != 1) throw std::invalid_argument("a .clut file holds exactly one LUT image");
    writer::write_profile_file(out, writer::make_clut_bytes(options.properties, options.luts[0], key));
  } else {
    writer::write_profile_file(out, writer::make_mlut_bytes(options.properties, options.luts, key));
  }
  return 0;
}

// A template because the two readers return different document types that share only the use of
// `properties` here. The LUTs come separately: one file kind holds a single image, the other a
// list.
template <typename Document>
void print(const Document& document, const std::vector<Bytes>& luts) {
  for (const auto& [name, value] : document.properties) std::cout << name << "=" << value << "\n";
  for (std::size_t i = 0; i < luts.size(); ++i) {
    // Decoding is needed to learn the cube size, so a LUT that fails to decode ends the dump after
    // the properties have been printed.
    const auto cube = writer::decode_lut_image(luts[i]);
    std::cout << "lut " << i << ": " << luts[i].size() << " bytes, cube " << cube.size() << "\n";
  }
}

int dump(const std::string& path, const Options& options) {
  const Bytes key = key_from(options.key_file);
  if (is_clut(path)) {
    const auto document = vantrell::camera::read_clut_file(path, key, "", true);
    if (!document) throw std::runtime_error(document.error().message());
    print(*document, {vantrell::xmp_document_field(*document)});
  } else {
    const auto document = vantrell::film::read_mlut_file(path, key, "", true);
    if (!document) throw std::runtime_error(document.error().message());
    print(*document, vantrell::xmp_document_field(*document));
  }
  return 0;
}

// A new random key as 64 hexadecimal digits in a file of mode 0600; never printed.
int new_key(const std::string& out) {
  vantrell::crypto::ensure_sodium();
  // libsodium has to be initialised before its random generator is used.
  unsigned char key[32];
  randombytes_buf(key, sizeof key);
  // Two digits for each of the 32 bytes plus the terminating zero: 65 characters.
  char hex[2 * sizeof key + 1];
  sodium_bin2hex(hex, sizeof hex, key, sizeof key);
  sodium_memzero(key, sizeof key);
  const auto error = vantrell::write_file_atomically(out, std::string(hex) + "\n");
  // Wiped before the error is looked at, so the buffer is cleared on the failing path too.
  sodium_memzero(hex, sizeof hex);
  if (error) throw std::runtime_error(error.message());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) usage();
  const std::string command = argv[1];
  const std::string file = argv[2];
  try {
    if (command == "make") return make(file, parse_options(argc, argv, 3, true));
    if (command == "dump") return dump(file, parse_options(argc, argv, 3, false));
    // new-key takes no options; with extra words it matches no command and ends in the usage text.
    if (command == "new-key" && argc == 3) return new_key(file);
  } catch (const std::exception& e) {
    std::cerr << "vantrell-profilefile: " << e.what() << "\n";
    return 1;
  }
  usage();
}
