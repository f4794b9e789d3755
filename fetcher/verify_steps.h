#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "src/profile_files/profile_document.h"

namespace vantrell::platform {
class User;
}

namespace vantrell::platform::fetcher {

class state;

// What verify_files asks of a kind.
struct verify_functions {
  // The profile file of an id; empty when the store cannot return its record.
  std::function<std::string(const std::string& id)> path;
  // Publishes the id's report.
  std::function<void(const std::string& id)> report;
  // Whether the file reads as a profile of the kind with a payload.
  std::function<bool(const std::string& path)> valid;
  std::function<void(std::uint64_t percent)> progress;
  // A failed file that could not be deleted.
  std::function<void(const Error& error)> error;
};

// Checks each id's file against its side file (path + ".md5", the 32-character lower-case
// MD5, no line end); a file that does not match and reads as a profile gets its side file
// (written whole), one that does not read is deleted. Progress after each id and 100 (or 0
// after failures) at the end. Returns the number of failed files.
std::int32_t verify_files(const std::vector<std::string>& ids, const verify_functions& functions);

// The verification of kind 8, 9 or 10 over the user's store, reading files with the key;
// without a key nothing is read or deleted (605 "Profile key is not available").
void verify_stored_files(const state& s, std::int32_t kind, const std::shared_ptr<User>& user, const Bytes& key);

// The verify steps of kinds 8, 9 and 10, over the kind's manager's user and the process's
// payload key.
void verify_film_files(const state& s);
void verify_print_files(const state& s);
void verify_camera_files(const state& s);

}  // namespace vantrell::platform::fetcher
