/*
 * Checks a type-erased value that can also hold a callback, first as a plain value with deep
 * copies and exact typed access, then through call(), which fits an argument to the callback's
 * parameter. The call tests mostly go through outcome(), which turns a result or an escaping
 * exception into text, so one table of strings can state both. That table fixes how an empty
 * value, a list, an exception or a plain value reaches a step.
 */
#include "promise/any.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/promise/describe.h"

namespace promise::testing {
namespace {

TEST(AnyTest, EmptyValueIsVoidAndCallsToNothing) {
  any value;
  EXPECT_TRUE(value.empty());
  EXPECT_EQ(value.type(), typeid(void));
  EXPECT_TRUE(value.call(any(1)).empty());
}

TEST(AnyTest, ValuesThatAreNotCallableCallToAnEmptyValue) {
  for (any value : {any(7), any(std::vector<any>{any(1)}), any(nullptr), any("text"),
                    any(std::make_exception_ptr(std::runtime_error("boom")))}) {
    SCOPED_TRACE(describe(value));
    EXPECT_TRUE(value.call(any(1)).empty());
  }
}

TEST(AnyTest, ANullFunctionIsTheNullCallback) {
  // Null callables are stored as nullptr, so one type check finds a missing callback, and calling
  // one gives an empty value where an empty std::function would throw std::bad_function_call.
  int (*no_function)(int) = nullptr;
  for (const any& value : {any(no_function), any(std::function<int(int)>())}) {
    EXPECT_EQ(value.type(), typeid(std::nullptr_t));
    EXPECT_TRUE(any(value).call(any(1)).empty());
  }
}

TEST(AnyTest, CopiesAreDeep) {
  const any original = std::vector<any>{any(1), any(std::string("two"))};
  any copy = original;
  // Writes through a reference into the copy's own list; a shared list would change the original
  // too.
  any_cast<std::vector<any>>(copy)[0] = 5;
  EXPECT_EQ(describe(original), "[int 1, string two]");
  EXPECT_EQ(describe(copy), "[int 5, string two]");

  any assigned;
  assigned = copy;
  copy.clear();
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(describe(assigned), "[int 5, string two]");
}

TEST(AnyTest, TypedAccessIsExact) {
  any derived = std::overflow_error("derived");
  // overflow_error derives from runtime_error, but the pointer form compares the exact type and
  // gives null for a base class.
  EXPECT_EQ(any_cast<std::runtime_error>(&derived), nullptr);
  EXPECT_EQ(any_cast<long>(static_cast<const any*>(nullptr)), nullptr);
  EXPECT_NE(any_cast<std::overflow_error>(&derived), nullptr);
  try {
    any_cast<std::runtime_error>(derived);
    FAIL() << "no bad_any_cast";
  } catch (const bad_any_cast& error) {
    EXPECT_EQ(error.from, typeid(std::overflow_error));
    EXPECT_EQ(error.to, typeid(std::runtime_error));
    EXPECT_STREQ(error.what(), "bad_any_cast");
  }
  // The same failure can be caught as std::bad_cast, and an empty value reports void as its held
  // type.
  try {
    any_cast<int>(any());
    FAIL() << "no bad_any_cast";
  } catch (const std::bad_cast& error) {
    EXPECT_EQ(dynamic_cast<const bad_any_cast&>(error).from, typeid(void));
  }
}

// What a callback made of `step` returns when called with `argument`, or what left the call.
template <class Step>
std::string outcome(Step step, const any& argument) {
  // A returned string is given bare and other results go through describe(), so "first" stays
  // first while 42 becomes "int 42".
  try {
    const any result = any(step).call(argument);
    const auto* text = any_cast<std::string>(&result);
    return text ? *text : describe(result);
  } catch (...) {
    return "throws " + describe(std::current_exception());
  }
}

// The thrown object is itself an any, so a step has to be matched against what that any holds.
std::exception_ptr thrown_any(any value) { return std::make_exception_ptr(std::move(value)); }

TEST(StepCallTest, ParameterConversionTable) {
  using T = std::runtime_error;
  const T first("first");
  struct Row {
    const char* held;
    any value;
    const char* none;
    const char* whole;  // const any&
    const char* typed;  // T, const T& and T&
  };
  // A thrown overflow_error reaches a runtime_error step, as it would a catch clause, but the same
  // object held as a plain value must match exactly. A thrown logic_error that does not fit leaves
  // the call as it was. From a list a typed step gets the first element: {first, 2} gives first,
  // {2, first} fails on int. A const any& step sees a one-element list as its element and an empty
  // list as an empty value, while a thrown empty list stays a list. The exception_ptr type is
  // spelled as libstdc++ names it.
  const Row rows[] = {
      {"empty", any(), "called", "any empty", "throws bad_any_cast void -> std::runtime_error"},
      {"empty list", std::vector<any>{}, "called", "any empty",
       "throws bad_any_cast void -> std::runtime_error"},
      {"one T", std::vector<any>{first}, "called", "any runtime_error value first", "first"},
      {"T then int", std::vector<any>{first, 2}, "called",
       "any [runtime_error value first, int 2]", "first"},
      {"int then T", std::vector<any>{2, first}, "called",
       "any [int 2, runtime_error value first]", "throws bad_any_cast int -> std::runtime_error"},
      {"one int", std::vector<any>{2}, "called", "any int 2",
       "throws bad_any_cast int -> std::runtime_error"},
      {"runtime_error thrown", std::make_exception_ptr(T("boom")), "called",
       "any exception std::runtime_error boom", "boom"},
      {"derived thrown", std::make_exception_ptr(std::overflow_error("derived")), "called",
       "any exception std::overflow_error derived", "derived"},
      {"logic_error thrown", std::make_exception_ptr(std::logic_error("logic")), "called",
       "any exception std::logic_error logic", "throws std::logic_error logic"},
      {"thrown any of a T", thrown_any(T("thrown")), "called", "any runtime_error value thrown",
       "thrown"},
      {"thrown any of an empty list", thrown_any(std::vector<any>{}), "called", "any []",
       "throws bad_any_cast list -> std::tuple<std::runtime_error>"},
      {"null exception_ptr", std::exception_ptr(), "called", "any exception null",
       "throws bad_any_cast std::__exception_ptr::exception_ptr -> std::runtime_error"},
      {"a T", T("held"), "called", "any runtime_error value held", "held"},
      {"a derived value", std::overflow_error("derived"), "called", "any std::overflow_error",
       "throws bad_any_cast std::overflow_error -> std::runtime_error"},
      {"another type", 5, "called", "any int 5", "throws bad_any_cast int -> std::runtime_error"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.held);
    EXPECT_EQ(outcome([] { return std::string("called"); }, row.value), row.none);
    EXPECT_EQ(outcome([](const any& v) { return "any " + describe(v); }, row.value), row.whole);
    EXPECT_EQ(outcome([](T e) { return std::string(e.what()); }, row.value), row.typed);
    EXPECT_EQ(outcome([](const T& e) { return std::string(e.what()); }, row.value), row.typed);
    EXPECT_EQ(outcome([](T& e) { return std::string(e.what()); }, row.value), row.typed);
  }
}

TEST(StepCallTest, AnEmptyListReachesAStringStepAsAnEmptyValue) {
  // The list becomes an empty value before the conversion, so the error names void and not list as
  // the held type.
  EXPECT_EQ(outcome([](const std::string&) {}, std::vector<any>{}),
            "throws bad_any_cast void -> string");
}

TEST(StepCallTest, ResultsBecomeValues) {
  const any list = std::vector<any>{any(1), any(2)};
  EXPECT_EQ(outcome([] {}, any()), "empty");
  EXPECT_EQ(outcome([list] { return list; }, any()), "[int 1, int 2]");
  EXPECT_EQ(outcome([] { return 3; }, any()), "int 3");
}

int twice(int v) { return 2 * v; }

TEST(StepCallTest, FunctionPointersAndStatefulCallbacksAreCalled) {
  EXPECT_EQ(outcome(&twice, 21), "int 42");
  // The count lives in the held callback and is kept between calls: the first gives 1, the second
  // 2.
  any counter = [count = 0]() mutable { return ++count; };
  counter.call(any());
  EXPECT_EQ(describe(counter.call(any())), "int 2");
}

TEST(StepCallTest, AModifiableReferenceParameterGetsItsOwnCopy) {
  const any value = std::vector<any>{any(std::string("kept"))};
  // The parameter is bound to a copy of the list's element, so a step may change it without
  // touching the caller's value.
  any step = [](std::string& text) {
    text = "changed";
    return text;
  };
  EXPECT_EQ(describe(step.call(value)), "string changed");
  EXPECT_EQ(describe(value), "[string kept]");
}

}  // namespace
}  // namespace promise::testing
