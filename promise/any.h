#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace promise {

// A type-erased copyable value: chain values, rejection reasons and step callbacks.
// Copies are deep. A held callable can be called with an any (see step_call.h).
class any {
 public:
  class placeholder {
   public:
    virtual ~placeholder() = default;
    virtual std::type_index type() const = 0;
    virtual placeholder* clone() const = 0;
    virtual any call(const any& argument) = 0;
  };

  template <class T>
  class holder;

  any() noexcept = default;

  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, any>>>
  // Implicit, so callbacks and values pass as they are. A null function pointer or an empty
  // std::function is held as nullptr (the null callback, which steps skip).
  any(T&& value);  // NOLINT(google-explicit-constructor)

  any(const any& other) : content_(other.content_ ? other.content_->clone() : nullptr) {}
  any(any&& other) noexcept = default;
  any& operator=(any other) noexcept {
    content_.swap(other.content_);
    return *this;
  }
  ~any() = default;

  // The held type; void when empty.
  std::type_index type() const { return content_ ? content_->type() : typeid(void); }
  bool empty() const noexcept { return !content_; }
  void clear() noexcept { content_.reset(); }

  // Calls a held callback with `argument`; an empty or non-callable value gives an empty value.
  any call(const any& argument) { return content_ ? content_->call(argument) : any(); }

  template <class T>
  friend T* any_cast(any* value) noexcept;

 private:
  std::unique_ptr<placeholder> content_;
};

template <class T>
class any::holder final : public any::placeholder {
 public:
  template <class U>
  explicit holder(U&& value) : held(std::forward<U>(value)) {}
  std::type_index type() const override { return typeid(T); }
  placeholder* clone() const override { return new holder(held); }
  any call(const any& argument) override;  // step_call.h

  T held;
};

namespace detail {
template <class T>
struct is_std_function : std::false_type {};
template <class Signature>
struct is_std_function<std::function<Signature>> : std::true_type {};

// A null function pointer or an empty std::function, held as the null callback.
template <class T>
constexpr bool is_nullable_callback =
    is_std_function<T>::value || (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>);
}  // namespace detail

template <class T, class>
any::any(T&& value) {
  using Held = std::decay_t<T>;
  static_assert(std::is_copy_constructible_v<Held>, "an any holds copyable values");
  if constexpr (detail::is_nullable_callback<Held>) {
    if (!value) {
      content_.reset(new holder<std::nullptr_t>(nullptr));
      return;
    }
  }
  content_.reset(new holder<Held>(std::forward<T>(value)));
}

// A typed access to a value that does not hold exactly that type.
class bad_any_cast : public std::bad_cast {
 public:
  bad_any_cast(std::type_index from, std::type_index to) : from(from), to(to) {}
  const char* what() const noexcept override { return "bad_any_cast"; }

  std::type_index from;  // the held type (void when empty)
  std::type_index to;    // the requested type
};

// The held T, when the held type is exactly T (no conversion, no base class); else null.
template <class T>
T* any_cast(any* value) noexcept {
  if (value == nullptr || value->type() != typeid(T)) return nullptr;
  return &static_cast<any::holder<T>*>(value->content_.get())->held;
}

template <class T>
const T* any_cast(const any* value) noexcept {
  return any_cast<T>(const_cast<any*>(value));
}

// The held T; throws bad_any_cast (held type → T) when the value holds anything else.
template <class T>
T& any_cast(any& value) {
  if (T* held = any_cast<T>(&value)) return *held;
  throw bad_any_cast(value.type(), typeid(T));
}

template <class T>
const T& any_cast(const any& value) {
  if (const T* held = any_cast<T>(&value)) return *held;
  throw bad_any_cast(value.type(), typeid(T));
}

}  // namespace promise

#include "promise/step_call.h"  // any::holder<T>::call
