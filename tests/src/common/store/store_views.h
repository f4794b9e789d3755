/*
 * Puts the camera store and the film store behind one small interface, so that a test can run the
 * same steps over each kind. A caller walks store_kinds(), opens a view on a path, writes ids
 * through it and then checks the listings and the read-back. Writing and reading share one
 * convention: the caption is "Caption " plus the id, so a row holding another id's content does
 * not count as read.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "src/camera/profile_storage.h"
#include "src/film/profile_storage.h"

namespace vantrell::testing {

// One kind of profile store seen the same way for every kind: writes of a profile by id, and
// every listing the store offers (each should list all stored ids).
class StoreView {
 public:
  virtual ~StoreView() = default;
  virtual Error write(const std::string& id) = 0;
  virtual std::vector<std::vector<std::string>> listings() = 0;
  // Whether the id's profile reads back whole.
  virtual bool reads(const std::string& id) = 0;
};

class FilmView : public StoreView {
 public:
  // The options are read-only, test mode and video-only, in that order. Test mode on and
  // video-only off keep unpublished and non-video profiles in the listing.
  FilmView(const std::string& path, const std::string& name, bool read_only)
      : store_(path, name, platform::store::StoreOptions{read_only, true, false}) {}
  Error write(const std::string& id) override {
    common::profile::ProfileInfo profile;
    profile.id = id;
    profile.caption = "Caption " + id;
    profile.revision = 1;
    profile.is_published = true;
    return store_.update_profile(profile);
  }
  std::vector<std::vector<std::string>> listings() override { return {store_.get_profiles()}; }
  // A negative index means the id has no rank, so the row and the ordered index must both know it.
  bool reads(const std::string& id) override {
    const auto profile = store_.get_profile(id, -1);
    return profile && profile->caption == "Caption " + id && store_.get_profile_index(id) >= 0;
  }

 private:
  platform::film::ProfileStorage store_;
};

class CameraView : public StoreView {
 public:
  CameraView(const std::string& path, bool read_only)
      : store_(path, platform::store::StoreOptions{read_only, true, false}) {}
  Error write(const std::string& id) override {
    camera::ProfileInfo profile;
    profile.id = id;
    profile.caption = "Caption " + id;
    profile.vendor_id = "arri";
    profile.model_id = "alexa";
    profile.is_published = true;
    return store_.update_profile(profile);
  }
  std::vector<std::vector<std::string>> listings() override {
    // write() gives its profiles one vendor and model, so this listing should hold the same ids as
    // get_profiles().
    std::vector<std::string> by_model;
    for (const auto& profile : store_.get_model_profiles("arri", "alexa", -1)) by_model.push_back(profile.id);
    return {store_.get_profiles(), by_model};
  }
  bool reads(const std::string& id) override {
    const auto profile = store_.get_profile(id, -1);
    return profile && profile->caption == "Caption " + id;
  }

 private:
  platform::camera::ProfileStorage store_;
};

struct StoreKind {
  const char* name;
  // A bare file name: open hands its path straight to the store, so the caller joins the folder
  // first.
  const char* file;
  std::function<std::unique_ptr<StoreView>(const std::string& path, bool read_only)> open;
};

// The camera, film and print stores (the print store is the film store on its own file).
inline const std::vector<StoreKind>& store_kinds() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<StoreKind> kinds{
      {"camera", platform::camera::kCameraStoreFile,
       [](const std::string& path, bool read_only) { return std::make_unique<CameraView>(path, read_only); }},
      {"film", platform::film::kFilmStoreFile,
       [](const std::string& path, bool read_only) { return std::make_unique<FilmView>(path, "film", read_only); }},
      {"print", platform::film::kPrintStoreFile,
       [](const std::string& path, bool read_only) { return std::make_unique<FilmView>(path, "print", read_only); }},
  };
  return kinds;
}

}  // namespace vantrell::testing
