// profilestore: creates a container's profile stores, puts rows into them and lists what
// they hold.

#include <getopt.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/regular_file.h"
#include "src/container/user.h"

namespace {

using vantrell::platform::User;

constexpr const char* kUsage =
    "usage: vantrell-profilestore --container ID [--root PATH] [--test-mode] [--read-only] COMMAND\n"
    "  init                          create the container's folders and stores\n"
    "  put film|print FILE [--force] store a film or print profile (JSON list element)\n"
    "  put camera FILE               store a camera profile (JSON)\n"
    "  put references FILE           store camera references (JSON document)\n"
    "  list film|print|camera        list the store's profiles\n"
    "  list vendors                  list the camera vendors\n"
    "  list models VENDOR            list the models of a vendor\n"
    "  list formats VENDOR MODEL     list the video profiles of a model\n"
    "FILE '-' reads the standard input.\n";

// Exit codes: 2 for a command line that cannot be understood, 1 from fail() for a command that
// went wrong, 0 for success.
int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "vantrell-profilestore: %s\n", text.c_str());
  return 1;
}

// Makes a store's result the exit code: an error that tests false means success and prints
// nothing, otherwise its number and message go to the standard error.
int report(const vantrell::Error& error) {
  if (error) return fail(std::to_string(error.value()) + " " + error.message());
  return 0;
}

// Throws when the file cannot be read or the text is not JSON; main catches both and exits with 1.
nlohmann::json read_document(const std::string& file) {
  if (file == "-") return nlohmann::json::parse(std::cin);
  const auto text = vantrell::read_regular_file(file);
  if (!text) throw std::runtime_error("cannot open " + file + ": " + text.error().message());
  return nlohmann::json::parse(*text);
}

// args[0] is the word "put" itself, so a full command has three entries: put, kind, file. `force`
// reaches only the film and print stores; for the other kinds it has no effect.
int put(User& user, const std::vector<std::string>& args, bool force) {
  if (args.size() != 3) return usage();
  const std::string& kind = args[1];
  // Read before the kind is known to be valid, so a bad file is reported ahead of an unknown kind,
  // and '-' consumes the standard input either way.
  const nlohmann::json document = read_document(args[2]);
  if (kind == "film" || kind == "print") {
    // Both getters have to yield the same type for the conditional to compile, which is what lets
    // film and print share one path.
    auto store = kind == "film" ? user.get_film_storage() : user.get_print_storage();
    return report(store->update_profile(vantrell::common::profile::ProfileInfo(document), force));
  }
  if (kind == "camera")
    return report(user.get_camera_storage()->update_profile(vantrell::camera::ProfileInfo(document)));
  if (kind == "references")
    return report(user.get_camera_storage()->update_references(
        vantrell::camera::References::from_json(document)));
  return usage();
}

// Each branch tests the exact number of words, so a surplus or missing argument matches none of
// them and falls through to the usage text: "list film x" has three entries and ends there. Rows
// are tab-separated, one per line, for use by other programs as well as for reading.
int list(User& user, const std::vector<std::string>& args) {
  if (args.size() < 2) return usage();
  const std::string& what = args[1];
  if ((what == "film" || what == "print") && args.size() == 2) {
    auto store = what == "film" ? user.get_film_storage() : user.get_print_storage();
    for (const std::string& id : store->get_profiles(-1)) {
      auto profile = store->get_profile(id, -1);
      // The listing stops at the first profile that cannot be loaded. Rows printed before it stay
      // on the standard output, so a caller has to check the exit code.
      if (!profile) return report(profile.error());
      std::printf("%s\t%d\t%d\t%s\t%s\n", id.c_str(), profile->revision,
                  store->get_profile_index(id), profile->caption.c_str(),
                  profile->local_path.c_str());
    }
    return 0;
  }
  // The remaining kinds are all answered by the camera store.
  auto camera = user.get_camera_storage();
  if (what == "camera" && args.size() == 2) {
    for (const std::string& id : camera->get_profiles()) {
      auto profile = camera->get_profile(id, -1);
      if (!profile) return report(profile.error());
      // The vendor, model and format ids share one column, joined by '/'; the first two are what
      // "list formats" takes as arguments.
      std::printf("%s\t%d\t%s/%s/%s\t%s\t%s\n", id.c_str(), profile->revision,
                  profile->vendor_id.c_str(), profile->model_id.c_str(),
                  profile->format_id.c_str(), profile->caption.c_str(),
                  profile->local_path.c_str());
    }
    return 0;
  }
  if (what == "vendors" && args.size() == 2) {
    for (const auto& vendor : camera->get_vendors())
      std::printf("%s\t%s\n", vendor.id.c_str(), vendor.name.c_str());
    return 0;
  }
  if (what == "models" && args.size() == 3) {
    for (const auto& model : camera->get_models(args[2]))
      std::printf("%s\t%s\n", model.id.c_str(), model.name.c_str());
    return 0;
  }
  if (what == "formats" && args.size() == 4) {
    for (const auto& profile : camera->get_model_profiles(args[2], args[3], -1))
      std::printf("%s\t%s\n", profile.id.c_str(), profile.caption.c_str());
    return 0;
  }
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  // Each long option returns its short letter, so both spellings meet in one switch; --root is -d.
  // The row of zeros ends the table for getopt_long.
  static const option kOptions[] = {{"container", required_argument, nullptr, 'c'},
                                    {"root", required_argument, nullptr, 'd'},
                                    {"test-mode", no_argument, nullptr, 't'},
                                    {"read-only", no_argument, nullptr, 'r'},
                                    {"force", no_argument, nullptr, 'f'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {nullptr, 0, nullptr, 0}};
  std::string container;
  vantrell::platform::ContainerOptions options;
  bool force = false;
  for (int c; (c = getopt_long(argc, argv, "c:d:trfh", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'c': container = optarg; break;
      case 'd': options.root_path = optarg; break;
      case 't': options.test_mode = true; break;
      case 'r': options.read_only = true; break;
      case 'f': force = true; break;
      // Takes in -h as well as unknown options and missing values, so asking for help also exits
      // with 2.
      default: return usage();
    }
  }
  // GNU getopt_long moves the options to the front, so they may follow the command: "put film
  // a.json --force" leaves put, film, a.json. A lone '-' counts as an ordinary word and survives
  // as the file name.
  const std::vector<std::string> args(argv + optind, argv + argc);
  if (container.empty() || args.empty()) return usage();
  // The container is opened before the command word is looked at, so whatever opening does happens
  // for each command, even an unknown one.
  auto user = User::open(container, options);
  if (!user) return report(user.error());
  try {
    // Opening has already taken place, so init has nothing left to do but print the storage root.
    if (args[0] == "init" && args.size() == 1) {
      std::printf("%s\n", (*user)->get_storage_root().c_str());
      return 0;
    }
    if (args[0] == "put") return put(**user, args, force);
    if (args[0] == "list") return list(**user, args);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return usage();
}
