/*
 * Fills the step table for what follows the checks, or replaces them: plain functions for fetch
 * and verify, a callable object for the bundle. The state's constructor calls it, before any
 * action is dispatched.
 */
#include "fetcher/download_steps.h"

#include "fetcher/bundle_step.h"
#include "fetcher/fetch_steps.h"
#include "fetcher/state.h"
#include "fetcher/verify_steps.h"

namespace vantrell::platform::fetcher {

void install_download_steps(state& s) {
  s.install_step(state::kFetchFilmsStep, &fetch_films);
  s.install_step(state::kFetchPrintsStep, &fetch_prints);
  s.install_step(state::kFetchCamerasStep, &fetch_cameras);
  s.install_step(state::kVerifyFilms, &verify_film_files);
  s.install_step(state::kVerifyPrints, &verify_print_files);
  s.install_step(state::kVerifyCameras, &verify_camera_files);
  s.install_step(state::kDownloadBundle, bundle_step());
}

}  // namespace vantrell::platform::fetcher
