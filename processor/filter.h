#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gpu/kernel.h"
#include "gpu/texture_holder.h"

namespace vantrell {

class Filter;

namespace impl {

struct Item {
  std::shared_ptr<Kernel> kernel;
  std::shared_ptr<Filter> filter;
  bool enabled = true;
  bool in_place = false;
};

struct FilterImlp {
  QueueHandle command_queue = nullptr;
  Texture source;
  Texture destination;
  bool wait_until_completed = false;
  std::string library_path;
  std::vector<std::shared_ptr<Item>> items;
  std::array<Texture, 2> textures;  // ping, pong; empty between runs
};

}  // namespace impl

// Runs an ordered list of kernels and sub-filters from the source to the destination
// through a pair of work textures (ping and pong), made lazily and released after the run.
class Filter : public std::enable_shared_from_this<Filter> {
 public:
  Filter(QueueHandle command_queue, Texture source, Texture destination,
         bool wait_until_completed, std::string library_path);
  virtual ~Filter();

  virtual void process() { process(false); }
  virtual void process(Texture source, Texture destination, bool in_place);
  virtual void process(bool in_place);
  virtual Texture get_source() const { return impl_->source; }
  virtual Texture get_destination() const { return impl_->destination; }
  virtual void set_source(Texture source) { impl_->source = std::move(source); }
  virtual void set_destination(Texture destination) {
    impl_->destination = std::move(destination);
  }

  Filter& add(std::shared_ptr<Kernel> kernel, bool enabled, bool in_place);
  Filter& add(std::shared_ptr<Filter> filter, bool enabled, bool in_place);
  // Sets the flag of the first item holding this very kernel; false when none does.
  bool set_enabled(const std::shared_ptr<Kernel>& kernel, bool enabled);
  std::string get_name() const;
  // The items in run order: each a kernel or a sub-filter with its flags.
  const std::vector<std::shared_ptr<impl::Item>>& get_items() const { return impl_->items; }
  QueueHandle get_command_queue() const { return impl_->command_queue; }
  bool get_wait_until_completed() const { return impl_->wait_until_completed; }
  const std::string& get_library_path() const { return impl_->library_path; }

 protected:
  void set_name(std::string name) { name_ = std::move(name); }

 private:
  // Makes a work texture of `desc`, which takes the work label and memory flags 8.
  Texture make_work_texture(TextureDesc& desc, const char* role) const;
  void copy(const Texture& from, const Texture& to) const;

  std::string name_;
  std::shared_ptr<impl::FilterImlp> impl_;
};

}  // namespace vantrell
