#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>

namespace promise::detail {

// The parameter list and result of a function pointer or of a class with one non-template
// call operator (a lambda, a std::function). Other types have no traits (is_callable false).
template <class F, class = void>
struct callable_traits {
  static constexpr bool is_callable = false;
};

template <class R, class... Args>
struct function_traits {
  static constexpr bool is_callable = true;
  static constexpr std::size_t arity = sizeof...(Args);
  using result = R;
  using parameters = std::tuple<Args...>;
};

template <class R, class... Args>
struct callable_traits<R (*)(Args...)> : function_traits<R, Args...> {};
template <class R, class... Args>
struct callable_traits<R (*)(Args...) noexcept> : function_traits<R, Args...> {};

template <class M>
struct member_call_traits {
  static constexpr bool is_callable = false;
};
template <class R, class C, class... Args>
struct member_call_traits<R (C::*)(Args...)> : function_traits<R, Args...> {};
template <class R, class C, class... Args>
struct member_call_traits<R (C::*)(Args...) const> : function_traits<R, Args...> {};
template <class R, class C, class... Args>
struct member_call_traits<R (C::*)(Args...) noexcept> : function_traits<R, Args...> {};
template <class R, class C, class... Args>
struct member_call_traits<R (C::*)(Args...) const noexcept> : function_traits<R, Args...> {};

template <class F>
struct callable_traits<F, std::void_t<decltype(&F::operator())>>
    : member_call_traits<decltype(&F::operator())> {};

}  // namespace promise::detail
