#pragma once

#include <string>

namespace vantrell {

// Where the log would be written: VANTRELL_LOGFILE, else "VantrellPluginLog.txt" in the
// temporary folder (TEMP, TMP, TMPDIR), else "/tmp/VantrellPluginLog.txt".
std::string log_path();

// The log sink: printf-style lines with a level. These builds write nothing; the format
// and arguments are still checked by the compiler. Tokens and keys are never passed here.
inline void log(int /*level*/, const char* /*format*/, ...) __attribute__((format(printf, 2, 3)));
inline void log(int, const char*, ...) {}

}  // namespace vantrell
