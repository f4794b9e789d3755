/*
 * Chooses the log file's path from the environment without opening it.
 */
#include "common/log.h"

#include "common/env.h"

namespace vantrell {

std::string log_path() {
  if (auto path = get_env_nonempty("VANTRELL_LOGFILE")) return *path;
  return temp_folder() + "/VantrellPluginLog.txt";
}

}  // namespace vantrell
