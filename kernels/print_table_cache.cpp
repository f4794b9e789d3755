#include "kernels/print_table_cache.h"

#include <algorithm>

#include "gpu/backend.h"

namespace vantrell::impl {

print_table_cache& print_table_cache::instance() {
  static print_table_cache cache;
  return cache;
}

Texture print_table_cache::get(QueueHandle queue, const FilmPrintKernelProfile::Args& args,
                               const std::string& library_path) {
  const ContextHandle context = backend().context_of(queue);
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.context == context && e.args == args && e.library_path == library_path;
  });
  if (it != entries_.end()) {
    entries_.splice(entries_.begin(), entries_, it);
    return it->table;
  }
  FilmPrintKernelProfile profile(queue, args, true, library_path);
  profile.process();
  entries_.push_front({context, args, library_path, profile.get_print_table()});
  if (entries_.size() > kCapacity) entries_.pop_back();
  return entries_.front().table;
}

std::size_t print_table_cache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void print_table_cache::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace vantrell::impl
