#pragma once

// How a held callback is called with an any: unpacking of the argument, conversion to the
// callback's parameter and packing of its result. Included by any.h.

#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "promise/any.h"
#include "promise/callable_traits.h"

namespace promise::detail {

// The callback's result as a value: nothing gives an empty value, an any passes unchanged.
template <class Call>
any result_of(Call&& call) {
  using R = decltype(call());
  if constexpr (std::is_void_v<R>) {
    call();
    return {};
  } else {
    return any(call());
  }
}

// Calls f with a value of its parameter's decayed type P. A parameter that binds only to a
// modifiable object (T&, T&&) receives a copy of its own: the chain's value stays as it was.
template <class Param, class F, class P>
any pass(F& f, const P& value) {
  using Bare = std::remove_reference_t<Param>;
  if constexpr (std::is_reference_v<Param> && !std::is_const_v<Bare>) {
    P copy(value);
    return result_of([&]() -> decltype(auto) { return f(static_cast<Param>(copy)); });
  } else {
    return result_of([&]() -> decltype(auto) { return f(value); });
  }
}

// Parameter conversion of one argument for a callback of no or one parameter.
template <class F>
any convert_and_call(F& f, const any& argument) {
  using traits = callable_traits<F>;
  static_assert(traits::arity <= 1, "a step callback takes one parameter or none");
  if constexpr (traits::arity == 0) {
    return result_of([&]() -> decltype(auto) { return f(); });
  } else {
    using Param = std::tuple_element_t<0, typename traits::parameters>;
    using P = std::decay_t<Param>;
    if constexpr (std::is_same_v<P, any>) {
      return pass<Param>(f, argument);
    } else {
      if (const auto* reason = any_cast<std::exception_ptr>(&argument); reason && *reason) {
        // A carried exception of type P (or derived from it) is the argument; any other
        // leaves the call as it is.
        try {
          std::rethrow_exception(*reason);
        } catch (P& caught) {
          return pass<Param>(f, caught);
        }
      }
      if (const P* held = any_cast<P>(&argument)) return pass<Param>(f, *held);
      const auto* list = any_cast<std::vector<any>>(&argument);
      if (list && list->empty()) {
        throw bad_any_cast(argument.type(), typeid(std::tuple<P>));
      }
      const any& first = list ? list->front() : argument;
      if (const P* held = any_cast<P>(&first)) return pass<Param>(f, *held);
      throw bad_any_cast(first.type(), typeid(P));
    }
  }
}

// Calls f with `argument`: a carried exception that is a thrown any reaches f as that any;
// a list of no element as an empty value, of one element as that element; anything else
// as it is.
template <class F>
any call_step(F& f, const any& argument) {
  if (const auto* reason = any_cast<std::exception_ptr>(&argument); reason && *reason) {
    try {
      std::rethrow_exception(*reason);
    } catch (any& thrown) {
      return convert_and_call(f, thrown);
    } catch (...) {
    }
  }
  if (const auto* list = any_cast<std::vector<any>>(&argument)) {
    if (list->empty()) return convert_and_call(f, any());
    if (list->size() == 1) return convert_and_call(f, list->front());
  }
  return convert_and_call(f, argument);
}

}  // namespace promise::detail

namespace promise {

template <class T>
any any::holder<T>::call(const any& argument) {
  if constexpr (detail::callable_traits<T>::is_callable) {
    return detail::call_step(held, argument);
  } else {
    return {};
  }
}

}  // namespace promise
