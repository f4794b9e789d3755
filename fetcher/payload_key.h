#pragma once

#include "src/profile_files/profile_document.h"

namespace vantrell::platform::fetcher {

// The profile payload key from VANTRELL_PROFILE_KEY, else from the bundle's key file
// (under VANTRELL_BUNDLE_PATH, else beside the program); empty when neither gives one, so
// that every profile read fails with the reader's own error.
Bytes load_payload_key();

// The process-wide payload key, loaded on first use.
const Bytes& payload_key();

}  // namespace vantrell::platform::fetcher
