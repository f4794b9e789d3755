/*
 * Asks a kind's manager which profiles have updates, stores the answer as that kind's pending list
 * and posts the matching fetch. The three checks share one template and differ in manager, list
 * and log texts. A failed check or a missing manager ends in an error and a failed action, and no
 * fetch follows.
 */
#include "common/log.h"
#include "fetcher/chain_end.h"
#include "fetcher/state.h"
#include "network/camera_updates_manager.h"
#include "network/profile_updates_manager.h"

namespace vantrell::platform::fetcher {

// How a kind's check names its kind in the log.
struct state::check_texts {
  const char* plural;    // "films"
  const char* singular;  // "film"
  const char* title;     // "Film"
};

template <class Entry, class Manager>
void state::check_updates_of(std::int32_t kind, const std::shared_ptr<Manager>& manager,
                             std::vector<Entry>& pending, const check_texts& texts) const {
  log(1, "Start checking updates %s ...", texts.plural);
  if (!manager) {
    publish_error(manager_missing());
    publish_action(3, kind, 0);
    return;
  }
  promise::Promise chain = manager->check_updates(false);
  chain.then([this, kind, &pending](const std::vector<Entry>& found) {
    {
      // The lock ends before anything is published: a subscriber calling pending_films() on this
      // thread would otherwise lock the same mutex twice.
      std::lock_guard lock(mutex_);
      pending = found;
    }
    publish_action(2, kind, found.size());
    // The offset is 5 - 2 = 3, so check 3 (prints) posts fetch 6.
    post_action(kind + (kFetchFilmsStep - kCheckFilms), 0);
  });
  fail_with(chain, [this, kind, title = texts.title](const Error& e) {
    log(1, "%s Profiles check update error[%i]: %s", title, e.value(), e.message().c_str());
    publish_error(e);
    publish_action(3, kind, 0);
  });
  chain.finally([manager, singular = texts.singular] {  // the manager stays while the chain lives
    log(1, "Checking %s profiles finished ...", singular);
  });
}

void state::check_update_films() const {
  check_updates_of(kCheckFilms, managers().film, pending_films_, {"films", "film", "Film"});
}

void state::check_update_prints() const {
  check_updates_of(kCheckPrints, managers().print, pending_prints_, {"prints", "print", "Print"});
}

void state::check_update_cameras() const {
  check_updates_of(kCheckCameras, managers().camera, pending_cameras_,
                   {"cameras", "camera", "Camera"});
}

}  // namespace vantrell::platform::fetcher
