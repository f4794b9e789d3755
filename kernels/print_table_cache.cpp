/*
 * Looks up a print table by context, arguments and library path, and renders it through a
 * FilmPrintKernelProfile on a miss.
 */
#include "kernels/print_table_cache.h"

#include "gpu/backend.h"

namespace vantrell::impl {

print_table_cache& print_table_cache::instance() {
  static print_table_cache cache;
  return cache;
}

Texture print_table_cache::get(QueueHandle queue, const FilmPrintKernelProfile::Args& args,
                               const std::string& library_path) {
  // Keying on the context lets two queues of one context share a table.
  const ContextHandle context = backend().context_of(queue);
  return entries_
      .get([&](const Entry& e) { return e.context == context && e.args == args && e.library_path == library_path; },
           [&] {
             // This runs while the cache's non-recursive mutex is held, so it must not call back
             // into this cache.
             FilmPrintKernelProfile profile(queue, args, true, library_path);
             profile.process();
             return Entry{context, args, library_path, profile.get_print_table()};
           })
      .table;
}

std::size_t print_table_cache::size() const { return entries_.size(); }

void print_table_cache::clear() { entries_.clear(); }

}  // namespace vantrell::impl
