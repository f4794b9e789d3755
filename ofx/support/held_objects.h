#pragma once

#include <map>
#include <memory>
#include <string>

namespace OFX::Private {

// The object held under `name` as a T, made by `make` on first use. One held under the name
// with another type raises what `mismatch` returns.
template <class T, class Base, class Make, class Mismatch>
T* heldOrMade(std::map<std::string, std::unique_ptr<Base>>& held, const std::string& name, Make make,
              Mismatch mismatch) {
  if (auto found = held.find(name); found != held.end()) {
    if (auto* existing = dynamic_cast<T*>(found->second.get())) return existing;
    throw mismatch();
  }
  std::unique_ptr<T> made = make();
  T* result = made.get();
  held.emplace(name, std::move(made));
  return result;
}

}  // namespace OFX::Private
