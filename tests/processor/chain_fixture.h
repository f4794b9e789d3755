#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gpu/kernel.h"
#include "tests/support/recording_fixture.h"

namespace vantrell::testing {

// Runs chains on the recording back end with probe kernels and reads every launch back
// as "kernel:from>to", textures named by the test or by their work label.
class ChainFixture : public RecordingTest {
 protected:
  void reset() {
    backend_->clear();
    names_.clear();
  }

  Texture texture(std::uint64_t w, std::uint64_t h, const std::string& name) {
    auto t = TextureHolder::Make(queue_, make_texture_desc_2d(w, h));
    names_[t.get()] = name;
    return t;
  }

  // Work textures read as their label, or as "ping"/"pong" when `short_work_names`.
  std::string name_of(const TextureHolder* t) const {
    if (auto it = names_.find(t); it != names_.end()) return it->second;
    const std::string label = t->get_desc().label;
    if (!short_work_names_) return label;
    if (label.find("ping") != std::string::npos) return "ping";
    if (label.find("pong") != std::string::npos) return "pong";
    return "?";
  }

  std::vector<std::string> steps() const {
    std::vector<std::string> out;
    for (const auto& l : backend_->launches()) {
      const auto* from = l.at(0).texture();
      const auto* to = l.at(1).texture();
      out.push_back(l.kernel_name + ":" + name_of(from) + ">" + name_of(to));
    }
    return out;
  }

  std::shared_ptr<Kernel> probe(const std::string& name) {
    return std::make_shared<Kernel>(queue_, name);
  }

  bool short_work_names_ = true;
  std::map<const TextureHolder*, std::string> names_;
};

}  // namespace vantrell::testing
