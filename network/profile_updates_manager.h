#pragma once

#include <memory>
#include <string>
#include <vector>

#include "network/profiles_manager.h"
#include "src/common/profile/profile_info.h"
#include "src/film/profile_storage.h"

namespace vantrell::common::profile {

// The kinds whose profiles are film-style LUT files (films, print media): new profiles are
// pending even when unpublished; the kind gives its list call, store, file paths and folder.
class UpdatesManager : public network::ProfilesManager {
 public:
  // The time-out the film and print kinds give.
  static constexpr std::uint64_t kTimeout = 60;

  UpdatesManager(const std::string& api_url, std::shared_ptr<platform::User> user,
                 const std::string& service_key, const std::string& client_name,
                 std::uint64_t timeout);

  using network::ProfilesManager::check_updates;
  // Resolves with a std::vector<common::profile::ProfileInfo>. The client's calls settle
  // before they return, so the chain has run when this returns.
  promise::Promise check_updates(bool full) override;
  std::shared_ptr<network::ProfileHolder> update() override;

  // The service's profile list of the kind.
  virtual promise::Promise get_profile_list() = 0;
  virtual std::shared_ptr<platform::film::ProfileStorage> get_storage() = 0;
  // The profile file's path below the storage root ("/LUTs/film/<id>.mlut"); empty for an
  // id that names no file.
  virtual std::string get_file_path(const std::string& id) = 0;
  // The kind's absolute folder.
  virtual std::string get_folder() = 0;

 private:
  std::shared_ptr<std::vector<ProfileInfo>> pending_ = std::make_shared<std::vector<ProfileInfo>>();
};

}  // namespace vantrell::common::profile

namespace vantrell::common::profile {

// What distinguishes one film-style kind: its list call and its User operations.
struct Kind {
  promise::Promise (network::Client::*list)();
  std::shared_ptr<platform::film::ProfileStorage> (platform::User::*storage)() const;
  std::string (platform::User::*file_path)(const std::string&, bool) const;
  std::string (platform::User::*folder)(bool) const;
};

// A kind's manager from its Kind, with the time-out of kTimeout.
class KindUpdatesManager : public UpdatesManager {
 public:
  KindUpdatesManager(const std::string& api_url, std::shared_ptr<platform::User> user,
                     const std::string& service_key, const std::string& client_name, Kind kind);

  promise::Promise get_profile_list() override;
  std::shared_ptr<platform::film::ProfileStorage> get_storage() override;
  std::string get_file_path(const std::string& id) override;
  std::string get_folder() override;

 private:
  Kind kind_;
};

}  // namespace vantrell::common::profile

namespace vantrell::film {

// Films: "get-film-profile-list", the film store, "/LUTs/film/<id>.mlut".
class UpdatesManager : public common::profile::KindUpdatesManager {
 public:
  UpdatesManager(const std::string& api_url, std::shared_ptr<platform::User> user,
                 const std::string& service_key, const std::string& client_name);
};

}  // namespace vantrell::film

namespace vantrell::print {

// Print media: "get-print-profile-list", the print store, "/LUTs/print/<id>.mlut".
class UpdatesManager : public common::profile::KindUpdatesManager {
 public:
  UpdatesManager(const std::string& api_url, std::shared_ptr<platform::User> user,
                 const std::string& service_key, const std::string& client_name);
};

}  // namespace vantrell::print
