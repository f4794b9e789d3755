/*
 * Exercises the parameter suite's C functions on live parameter sets: keyframe arithmetic,
 * variadic get and set, definition errors and edit blocks. The fixture defines parameters on a
 * descriptor set and instantiates a second set from it. Values are read and written through the
 * instance, while the descriptor serves the definition calls and supplies a handle that value
 * calls must refuse.
 */
#include "tools/ofxhost/param.h"

#include <gtest/gtest.h>

#include "tools/ofxhost/image_effect.h"
#include "tools/ofxhost/suites.h"

namespace vantrell::ofxhost {
namespace {

// An instance parameter set with a double, a 2D integer and a string parameter.
class ParamSuiteTest : public ::testing::Test {
 protected:
  // Parameters are defined before instantiate_from so that the instance receives them. The amount
  // handle comes from the instance, because reading a value through a descriptor's parameter
  // returns kOfxStatErrBadHandle.
  void SetUp() override {
    ASSERT_TRUE(descriptor.define(kOfxParamTypeDouble, "amount"));
    ASSERT_TRUE(descriptor.define(kOfxParamTypeInteger2D, "size"));
    ASSERT_TRUE(descriptor.define(kOfxParamTypeString, "label"));
    instance.instantiate_from(descriptor);
    amount = instance.find("amount")->handle();
  }
  ParamSet descriptor;
  ParamSet instance;
  OfxParamHandle amount = nullptr;
  const OfxParameterSuiteV1* suite = parameter_suite();
};

TEST_F(ParamSuiteTest, KeysInterpolateAndDelete) {
  // Keys of 1 at time 0 and 3 at time 10 form a straight line. At 5 the value is 1 + 2 * 5/10 = 2,
  // the slope is 2/10 = 0.2, and the area from 0 to 10 is 10 * (1 + 3)/2 = 20. Past the last key,
  // at 20, the value holds at 3.
  ASSERT_EQ(suite->paramSetValueAtTime(amount, 0.0, 1.0), kOfxStatOK);
  ASSERT_EQ(suite->paramSetValueAtTime(amount, 10.0, 3.0), kOfxStatOK);
  double value = 0;
  ASSERT_EQ(suite->paramGetValueAtTime(amount, 5.0, &value), kOfxStatOK);
  EXPECT_DOUBLE_EQ(value, 2.0);
  ASSERT_EQ(suite->paramGetValueAtTime(amount, 20.0, &value), kOfxStatOK);
  EXPECT_DOUBLE_EQ(value, 3.0);
  ASSERT_EQ(suite->paramGetDerivative(amount, 5.0, &value), kOfxStatOK);
  EXPECT_DOUBLE_EQ(value, 0.2);
  ASSERT_EQ(suite->paramGetIntegral(amount, 0.0, 10.0, &value), kOfxStatOK);
  EXPECT_DOUBLE_EQ(value, 20.0);

  int index = -1;
  // The direction picks the nearest key before (-1) or after (1) the time; 0 asks for a key
  // exactly there, and none sits at 5.
  EXPECT_EQ(suite->paramGetKeyIndex(amount, 5.0, -1, &index), kOfxStatOK);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(suite->paramGetKeyIndex(amount, 5.0, 1, &index), kOfxStatOK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(suite->paramGetKeyIndex(amount, 5.0, 0, &index), kOfxStatFailed);
  OfxTime time = 0;
  EXPECT_EQ(suite->paramGetKeyTime(amount, 2, &time), kOfxStatErrBadIndex);

  // Deleting needs a key at the given time. Removing the one at 10 leaves a single key, which
  // still counts as animating.
  EXPECT_EQ(suite->paramDeleteKey(amount, 7.0), kOfxStatErrBadIndex);
  ASSERT_EQ(suite->paramDeleteKey(amount, 10.0), kOfxStatOK);
  unsigned int keys = 0;
  ASSERT_EQ(suite->paramGetNumKeys(amount, &keys), kOfxStatOK);
  EXPECT_EQ(keys, 1u);
  EXPECT_EQ(instance.find("amount")->properties().get_int(kOfxParamPropIsAnimating), 1);

  ASSERT_EQ(suite->paramDeleteAllKeys(amount), kOfxStatOK);
  ASSERT_EQ(suite->paramGetNumKeys(amount, &keys), kOfxStatOK);
  EXPECT_EQ(keys, 0u);
  EXPECT_EQ(instance.find("amount")->properties().get_int(kOfxParamPropIsAnimating), 0);
  // With the keys gone, the parameter still reads 1.0, the value its last remaining key held.
  ASSERT_EQ(suite->paramGetValue(amount, &value), kOfxStatOK);
  EXPECT_DOUBLE_EQ(value, 1.0);
}

TEST_F(ParamSuiteTest, VariadicValuesFollowTheKind) {
  OfxParamHandle size = instance.find("size")->handle();
  // The variadic arguments must match the parameter's kind: a 2D integer takes two ints to set and
  // two int pointers to read.
  ASSERT_EQ(suite->paramSetValue(size, 640, 480), kOfxStatOK);
  int w = 0, h = 0;
  ASSERT_EQ(suite->paramGetValue(size, &w, &h), kOfxStatOK);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);

  OfxParamHandle label = instance.find("label")->handle();
  ASSERT_EQ(suite->paramSetValue(label, "hello"), kOfxStatOK);
  char* text = nullptr;
  ASSERT_EQ(suite->paramGetValue(label, &text), kOfxStatOK);
  EXPECT_STREQ(text, "hello");
  EXPECT_EQ(suite->paramGetDerivative(label, 0.0, &text), kOfxStatErrUnsupported);

  double value = 0;
  EXPECT_EQ(suite->paramGetValue(descriptor.find("amount")->handle(), &value), kOfxStatErrBadHandle);
  EXPECT_EQ(suite->paramGetValue(nullptr, &value), kOfxStatErrBadHandle);
}

TEST_F(ParamSuiteTest, DefineAndLookUpErrors) {
  OfxPropertySetHandle props = nullptr;
  EXPECT_EQ(suite->paramDefine(descriptor.handle(), kOfxParamTypeDouble, "amount", &props), kOfxStatErrExists);
  EXPECT_EQ(suite->paramDefine(descriptor.handle(), "NoSuchType", "other", &props), kOfxStatErrUnsupported);
  // An instance set refuses definitions, even with a valid type and an unused name.
  EXPECT_EQ(suite->paramDefine(instance.handle(), kOfxParamTypeDouble, "late", &props), kOfxStatErrUnsupported);
  OfxParamHandle handle = nullptr;
  EXPECT_EQ(suite->paramGetHandle(instance.handle(), "missing", &handle, nullptr), kOfxStatErrUnknown);
}

// An end without a begin fails. A second begin inside an open block fails without disturbing the
// first, whose end still succeeds and leaves just "drag" in the history.
TEST_F(ParamSuiteTest, EditBlocksDoNotNest) {
  EXPECT_EQ(suite->paramEditEnd(instance.handle()), kOfxStatFailed);
  ASSERT_EQ(suite->paramEditBegin(instance.handle(), "drag"), kOfxStatOK);
  EXPECT_EQ(suite->paramEditBegin(instance.handle(), "again"), kOfxStatFailed);
  ASSERT_EQ(suite->paramEditEnd(instance.handle()), kOfxStatOK);
  EXPECT_EQ(instance.edit_history(), (std::vector<std::string>{"drag"}));
}

}  // namespace
}  // namespace vantrell::ofxhost
