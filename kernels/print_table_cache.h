#pragma once

#include <cstddef>
#include <string>

#include "gpu/queue.h"
#include "kernels/film_print.h"
#include "kernels/recent_entries.h"

namespace vantrell::impl {

// The process-wide print tables: the kCapacity most recently used, each for one context
// and one set of print table arguments, so every frame and chain with the same print
// options shares one table. Safe to use from any thread; a missing table is rendered
// under the lock and waited for, so a caller on any queue of the context finds it
// complete. Texture allocation failures propagate and store nothing.
class print_table_cache {
 public:
  static constexpr std::size_t kCapacity = 4;

  static print_table_cache& instance();

  Texture get(QueueHandle queue, const FilmPrintKernelProfile::Args& args,
              const std::string& library_path);
  // How many tables the cache holds.
  std::size_t size() const;
  // Drops every table; holders keep theirs.
  void clear();

 private:
  struct Entry {
    ContextHandle context;
    FilmPrintKernelProfile::Args args;
    std::string library_path;
    Texture table;
  };

  print_table_cache() = default;

  recent_entries<Entry, kCapacity> entries_;
};

}  // namespace vantrell::impl
