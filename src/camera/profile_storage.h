#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/expected.h"
#include "src/camera/profile_info.h"
#include "src/camera/references.h"
#include "src/common/store/database.h"

namespace vantrell::platform::camera {

// Store file name inside the camera LUT folder.
inline constexpr const char* kCameraStoreFile = "camera_profile_1_4.db";

// The camera profile store: vendors, models, formats and camera profiles, each row keeping
// its record's JSON document as MessagePack in `data`. Ids are looked up through their
// FNV-1a hash, stored bit-cast to a signed 64-bit column. Every operation holds the store's
// mutex. Reads list published rows, or every row in test mode.
class ProfileStorage {
 public:
  explicit ProfileStorage(std::string path, store::StoreOptions options = {});

  // Writes the vendors, models and formats in one transaction (references count as
  // published). 604 "Profile db is read only" when the store is read-only, 604 "Profile db
  // is damaged: ..." when the store is corrupt, 400 "Profile db could not be written: ..." when
  // the disk is full or fails, 400 when the database fails otherwise.
  Error update_references(const vantrell::camera::References& references);
  // Writes the profile's row with data version 1110 in one transaction; codes as above.
  Error update_profile(const vantrell::camera::ProfileInfo& profile);

  // The listed profile of that id whose data version is at least db_version (-1: any);
  // 602 "Camera profile has not been found..." when there is none, 604 with the JSON
  // library's text when the row's document is not a record, 400 when the database or the
  // decoding fails (or the store is damaged).
  nonstd::expected<vantrell::camera::ProfileInfo, Error> get_profile(const std::string& id,
                                                                     std::int32_t db_version);
  // Ids of the listed profiles in ascending order; empty when the database fails.
  std::vector<std::string> get_profiles();

  // Listed vendors by name; models of one vendor by name; video-enabled profiles of one
  // vendor and model with a data version of at least min_db_version, by caption. A row whose
  // document is not a record is skipped and logged; any other failure, data that is not
  // MessagePack included, gives an empty list.
  std::vector<vantrell::camera::Vendor> get_vendors();
  std::vector<vantrell::camera::Model> get_models(const std::string& vendor_id);
  std::vector<vantrell::camera::ProfileInfo> get_model_profiles(const std::string& vendor_id,
                                                                const std::string& model_id,
                                                                std::int32_t min_db_version);
  // The name the input context uses for get_model_profiles.
  std::vector<vantrell::camera::ProfileInfo> get_formats(const std::string& vendor_id,
                                                         const std::string& model_id,
                                                         std::int32_t min_db_version) {
    return get_model_profiles(vendor_id, model_id, min_db_version);
  }

  bool is_read_only() const noexcept { return db_.is_read_only(); }
  bool test_mode() const noexcept { return test_mode_; }
  const std::string& path() const noexcept { return db_.path(); }

 private:
  std::mutex mutex_;
  bool test_mode_;
  store::Database db_;
};

}  // namespace vantrell::platform::camera
