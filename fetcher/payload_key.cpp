/*
 * Loads the profile payload key once per process; a failed load is logged and kept as an empty
 * key, so later calls to payload_key do not try again.
 */
#include "fetcher/payload_key.h"

#include "common/env.h"
#include "common/log.h"
#include "fetcher/app_settings.h"
#include "src/profile_files/payload_key.h"

namespace vantrell::platform::fetcher {

Bytes load_payload_key() {
  const auto bundle = get_env_nonempty(kBundlePathVariable);
  auto key = load_profile_key(bundle ? profile_key_file_in_bundle(*bundle)
                                     : profile_key_file_beside_program(program_path()));
  if (!key) {
    log(1, "Profile payload key: %s", key.error().message().c_str());
    return {};
  }
  return *key;
}

const Bytes& payload_key() {
  static const Bytes key = load_payload_key();
  return key;
}

}  // namespace vantrell::platform::fetcher
