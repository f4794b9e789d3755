/*
 * Checks the property suite's C functions on a small property set, first with a table of calls and
 * the status each must return, then by writing, reading and resetting values. The set mixes value
 * types and has one property of variable length, since the type and index rules depend on both.
 * The table's rows run in order on one shared set, so a row that changes it affects the rows after
 * it.
 */
#include "tools/ofxhost/property_set.h"

#include <gtest/gtest.h>

#include "tools/ofxhost/suites.h"

namespace vantrell::ofxhost {
namespace {

class PropertySuiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "fixed" keeps its two elements, while kVariableDimension lets "list" change length. The
    // values given here are also what propReset brings back.
    set.define("fixed", std::vector<int>{1, 2});
    set.define("list", std::vector<std::string>{"a"}, kVariableDimension);
    set.define("real", std::vector<double>{0.5});
    set.define("pointer", std::vector<void*>{nullptr});
  }
  PropertySet set;
  const OfxPropertySuiteV1* suite = property_suite();
};

// Each call with its expected status against the set above.
TEST_F(PropertySuiteTest, ErrorStatusTable) {
  OfxPropertySetHandle h = set.handle();
  int i = 0;
  double d = 0;
  char* s = nullptr;
  void* p = nullptr;
  int ints[3] = {7, 8, 9};
  // The null second element must fail the whole call, although the first string is valid.
  const char* texts[2] = {"x", nullptr};
  struct Case {
    const char* what;
    std::function<OfxStatus()> call;
    OfxStatus expected;
  };
  // "fixed" has indices 0 and 1, so 2, -1 and a run of three fail. "list" may grow at its end:
  // with one element, index 2 would leave a gap and index 1 appends. The gap row has to come
  // before the append, because afterwards index 2 would be the end.
  const std::vector<Case> cases = {
      {"get int", [&] { return suite->propGetInt(h, "fixed", 1, &i); }, kOfxStatOK},
      {"null set", [&] { return suite->propGetInt(nullptr, "fixed", 0, &i); }, kOfxStatErrBadHandle},
      {"foreign handle", [&] {
         // The handle points at an int array, so the suite must recognise its own sets and not
         // merely reject null.
         return suite->propGetInt(reinterpret_cast<OfxPropertySetHandle>(&ints), "fixed", 0, &i);
       }, kOfxStatErrBadHandle},
      {"unknown get", [&] { return suite->propGetInt(h, "missing", 0, &i); }, kOfxStatErrUnknown},
      {"unknown set", [&] { return suite->propSetInt(h, "missing", 0, 1); }, kOfxStatErrUnknown},
      {"null name", [&] { return suite->propGetInt(h, nullptr, 0, &i); }, kOfxStatErrUnknown},
      {"unknown reset", [&] { return suite->propReset(h, "missing"); }, kOfxStatErrUnknown},
      {"unknown dimension", [&] { return suite->propGetDimension(h, "missing", &i); }, kOfxStatErrUnknown},
      {"get past end", [&] { return suite->propGetInt(h, "fixed", 2, &i); }, kOfxStatErrBadIndex},
      {"get negative", [&] { return suite->propGetInt(h, "fixed", -1, &i); }, kOfxStatErrBadIndex},
      {"set past fixed", [&] { return suite->propSetInt(h, "fixed", 2, 1); }, kOfxStatErrBadIndex},
      {"set n past fixed", [&] { return suite->propSetIntN(h, "fixed", 3, ints); }, kOfxStatErrBadIndex},
      {"get n past end", [&] { return suite->propGetIntN(h, "fixed", 3, ints); }, kOfxStatErrBadIndex},
      {"set list with gap", [&] { return suite->propSetString(h, "list", 2, "c"); }, kOfxStatErrBadIndex},
      {"append to list", [&] { return suite->propSetString(h, "list", 1, "b"); }, kOfxStatOK},
      {"int as double", [&] { return suite->propGetDouble(h, "fixed", 0, &d); }, kOfxStatErrValue},
      {"double as int", [&] { return suite->propSetInt(h, "real", 0, 1); }, kOfxStatErrValue},
      {"string as pointer", [&] { return suite->propGetPointer(h, "list", 0, &p); }, kOfxStatErrValue},
      {"pointer as string", [&] { return suite->propGetString(h, "pointer", 0, &s); }, kOfxStatErrValue},
      {"null string", [&] { return suite->propSetString(h, "list", 0, nullptr); }, kOfxStatErrValue},
      {"null in string n", [&] { return suite->propSetStringN(h, "list", 2, texts); }, kOfxStatErrValue},
      {"null result", [&] { return suite->propGetInt(h, "fixed", 0, nullptr); }, kOfxStatErrValue},
  };
  // The calls run here, in table order, while the locals they capture by reference are still
  // alive.
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(PropertySuiteTest, ValuesRoundTripAndReset) {
  OfxPropertySetHandle h = set.handle();
  const int two[2] = {5, 6};
  ASSERT_EQ(suite->propSetIntN(h, "fixed", 2, two), kOfxStatOK);
  // Written through the C suite and read through the C++ accessor, so both must see the same
  // values.
  EXPECT_EQ(set.ints("fixed"), (std::vector<int>{5, 6}));

  const char* three[3] = {"x", "y", "z"};
  // Writing three strings to the one-element list resizes it to three, so index 2 then reads "z".
  ASSERT_EQ(suite->propSetStringN(h, "list", 3, three), kOfxStatOK);
  int count = 0;
  ASSERT_EQ(suite->propGetDimension(h, "list", &count), kOfxStatOK);
  EXPECT_EQ(count, 3);
  char* text = nullptr;
  ASSERT_EQ(suite->propGetString(h, "list", 2, &text), kOfxStatOK);
  EXPECT_STREQ(text, "z");

  // Reset restores the length as well as the values: the list goes from three elements back to
  // one.
  ASSERT_EQ(suite->propReset(h, "list"), kOfxStatOK);
  EXPECT_EQ(set.strings("list"), (std::vector<std::string>{"a"}));
  ASSERT_EQ(suite->propReset(h, "fixed"), kOfxStatOK);
  EXPECT_EQ(set.ints("fixed"), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace vantrell::ofxhost
