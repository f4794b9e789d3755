/*
 * Saves a state as a JSON document in a new, uniquely named file and hands back an object that can
 * delete it. The name is reserved on disk before the document is built, and the text is then
 * written through that same descriptor.
 */
#include "ofx/state_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "common/files.h"
#include "profiles/state_document.h"

namespace vantrell::ofx {
namespace {

constexpr std::string_view kUniquePart = "_XXXXXX";
constexpr std::string_view kExtension = ".zqpreset";

Error system_error(const std::string& path, const char* what, int error) {
  return Error(400, path + " " + what + ": " + std::strerror(error));
}

// Writes the text into the descriptor, which is closed whatever happens.
Error write_and_close(int fd, const std::string& path, const std::string& text) {
  // On success the stream owns the descriptor and fclose closes it; on failure it must be closed
  // by hand, with errno saved first because close may change it.
  std::FILE* file = ::fdopen(fd, "w");
  if (!file) {
    const int error = errno;
    ::close(fd);
    return system_error(path, "cannot be written", error);
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int write_error = errno;
  // Buffered text may reach the disk only now, so a full disk can show up here although fwrite
  // succeeded.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return {};
  return system_error(path, "cannot be written", written ? errno : write_error);
}

}  // namespace

nonstd::expected<std::shared_ptr<StateFile>, Error> StateFile::write(
    const std::string& folder, const State& state, const std::shared_ptr<platform::User>& container) {
  if (auto error = check_path_status(folder)) return nonstd::make_unexpected(error);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch()).count();
  std::string name = folder + "/" + container->get_container_id() + "_" + std::to_string(seconds);
  name += kUniquePart;
  name += kExtension;
  // Replaces the six X in place, so name holds the real path afterwards. The suffix length, 9 for
  // the extension, tells it where they end.
  const int fd = ::mkostemps(name.data(), static_cast<int>(kExtension.size()), O_CLOEXEC);
  if (fd < 0) return nonstd::make_unexpected(system_error(name, "cannot be made", errno));
  auto file = std::make_shared<StateFile>(Private{}, name);

  std::ostringstream document;
  if (auto error = write_state_json(state, document, container)) {
    ::close(fd);
    return nonstd::make_unexpected(error);
  }
  if (auto error = write_and_close(fd, name, document.str())) return nonstd::make_unexpected(error);
  return file;
}

void StateFile::remove() noexcept {
  if (removed_) return;
  // Set before the deletion, whose result is ignored, so the file is tried once only.
  removed_ = true;
  ::unlink(path_.c_str());
}

}  // namespace vantrell::ofx
