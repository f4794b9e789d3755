/*
 * Runs kernels and sub-filters in the order they were added, each step reading what the last
 * enabled one wrote. The three-argument process stores its textures through the virtual setters,
 * so overrides see them, and then runs the list. Sub-filters are run through that same call, which
 * lets chains nest. Work textures sit in impl_ during a run and are dropped at its end.
 */
#include "processor/filter.h"

#include <typeinfo>

#include "gpu/kernels/pass_kernel.h"

namespace vantrell {

Filter::Filter(QueueHandle command_queue, Texture source, Texture destination,
               bool wait_until_completed, std::string library_path)
    : impl_(std::make_shared<impl::FilterImlp>()) {
  impl_->command_queue = command_queue;
  impl_->source = std::move(source);
  impl_->destination = std::move(destination);
  impl_->wait_until_completed = wait_until_completed;
  impl_->library_path = std::move(library_path);
}

Filter::~Filter() = default;

Filter& Filter::add(std::shared_ptr<Kernel> kernel, bool enabled, bool in_place) {
  impl_->items.push_back(std::make_shared<impl::Item>(impl::Item{std::move(kernel), {}, enabled, in_place}));
  return *this;
}

Filter& Filter::add(std::shared_ptr<Filter> filter, bool enabled, bool in_place) {
  impl_->items.push_back(std::make_shared<impl::Item>(impl::Item{{}, std::move(filter), enabled, in_place}));
  return *this;
}

// Matches by pointer. The null test keeps a null argument from matching a sub-filter item, whose
// kernel is empty too.
bool Filter::set_enabled(const std::shared_ptr<Kernel>& kernel, bool enabled) {
  for (auto& item : impl_->items) {
    if (item->kernel && item->kernel == kernel) {
      item->enabled = enabled;
      return true;
    }
  }
  return false;
}

std::string Filter::get_name() const { return name_.empty() ? typeid(Filter).name() : name_; }

void Filter::process(Texture source, Texture destination, bool in_place) {
  set_source(std::move(source));
  set_destination(std::move(destination));
  process(in_place);
}

Texture Filter::make_work_texture(TextureDesc& desc, const char* role) const {
  desc.label = "Filter[" + get_name() + "] " + role + " texture";
  desc.mem_flags = kMemWorkTexture;
  return TextureHolder::Make(impl_->command_queue, desc, nullptr, false);
}

void Filter::copy(const Texture& from, const Texture& to) const {
  PassKernel(impl_->command_queue, from, to, impl_->wait_until_completed, impl_->library_path)
      .process();
}

void Filter::process(bool in_place) {
  const Texture source = get_source();
  const Texture destination = get_destination();
  if (!source) return;
  auto& items = impl_->items;
  auto& textures = impl_->textures;

  if (items.empty()) {
    if (destination && source != destination) copy(source, destination);
    return;
  }

  Texture current = source;
  TextureDesc work = destination ? destination->get_desc() : source->get_desc();
  // In place, both slots are the destination: the first step reads the source, and later ones read
  // and write that one texture.
  if (in_place) {
    textures[0] = textures[1] = destination ? destination : source;
  } else {
    if (destination && source->get_length() < destination->get_length()) work = source->get_desc();
    // The work description takes memory flags 8 here, so later comparisons include them.
    if (!(textures[0] && textures[0]->get_desc() == work)) textures[0] = make_work_texture(work, "ping");
  }

  const bool same_desc = destination && source->get_desc() == destination->get_desc();
  bool copy_needed = true;
  std::size_t ran = 0;
  for (const auto& item : items) {
    if (!item->enabled) continue;
    Texture target = textures[ran % 2];
    // ran counts enabled steps but is compared with all items, so the direct write happens only on
    // the last item and when none was skipped. Three steps, all on, go to ping, pong and
    // destination with no copy; with one off they go to ping and pong, and a copy follows.
    if (ran + 1 == items.size() && same_desc) {
      target = destination;
      copy_needed = false;
    } else if (!(target && target->get_desc() == work)) {
      textures[1] = make_work_texture(work, "pong");
      target = textures[1];
    }
    if (item->kernel) {
      item->kernel->process(current, target);
    } else if (item->filter) {
      item->filter->process(current, target, item->in_place);
    }
    current = target;
    ++ran;
  }

  // When no step ran, current is still the source and has to be copied even in place. After an
  // in-place run with steps, the destination already holds the result.
  if (!(in_place && ran > 0) && destination && copy_needed) copy(current, destination);
  textures = {};
}

}  // namespace vantrell
