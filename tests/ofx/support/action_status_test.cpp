/*
 * Checks how the support layer translates between exceptions and OFX statuses. The fixture
 * installs a test host, then calls a factory's main entry with the load action, and each case
 * swaps in the body that load runs. The host has to be set before load, which fails without its
 * suites. The last test covers checkStatus by itself, from a status to the exception it raises.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "ofx/support/exceptions.h"
#include "ofx/support/factory.h"
#include "ofx/support/image_effect.h"
#include "ofx/support/suites.h"
#include "tools/ofxhost/host.h"

namespace {

// A factory whose load runs the case's body.
class LoadFactory : public OFX::PluginFactoryHelper<LoadFactory> {
 public:
  LoadFactory() : OFX::PluginFactoryHelper<LoadFactory>("org.vantrell.test.load", 1, 0) {}
  void load() override { body(); }
  void describe(OFX::ImageEffectDescriptor&) override {}
  void describeInContext(OFX::ImageEffectDescriptor&, OFX::ContextEnum) override {}
  OFX::ImageEffect* createInstance(OfxImageEffectHandle, OFX::ContextEnum) override { return nullptr; }
  // Does nothing by default, so load succeeds unless a case replaces it.
  std::function<void()> body = [] {};
};

class ActionStatusTest : public ::testing::Test {
 protected:
  void SetUp() override { OFX::Private::setHost(host.ofx_host()); }
  // The host is a member of the fixture, so the global pointer to it must be cleared before the
  // fixture goes away.
  void TearDown() override { OFX::Private::setHost(nullptr); }
  OfxStatus load() { return factory.getMainEntry()(kOfxActionLoad, nullptr, nullptr, nullptr); }

  vantrell::ofxhost::Host host;
  LoadFactory factory;
};

TEST_F(ActionStatusTest, ExceptionsBecomeStandardStatuses) {
  struct Case {
    const char* name;
    std::function<void()> body;
    OfxStatus expected;
  };
  // Anything without a status of its own becomes kOfxStatFailed, even a Suite exception that
  // carries kOfxStatOK, so a throw is not mistaken for success. The suite memory case takes the
  // same path as the allocation failure, because checkStatus raises bad_alloc for that status.
  const Case cases[] = {
      {"nothing raised", [] {}, kOfxStatOK},
      {"host inadequate", [] { throw OFX::Exception::HostInadequate("Invalid host"); }, kOfxStatErrMissingHostFeature},
      {"allocation failure", [] { throw std::bad_alloc(); }, kOfxStatErrMemory},
      {"suite memory status", [] { OFX::checkStatus(kOfxStatErrMemory); }, kOfxStatErrMemory},
      {"suite unsupported", [] { throw OFX::Exception::Suite(kOfxStatErrUnsupported); }, kOfxStatErrUnsupported},
      {"suite value", [] { OFX::checkStatus(kOfxStatErrValue); }, kOfxStatErrValue},
      {"suite bad handle", [] { OFX::checkStatus(kOfxStatErrBadHandle); }, kOfxStatErrBadHandle},
      {"success raised as an error", [] { throw OFX::Exception::Suite(kOfxStatOK); }, kOfxStatFailed},
      {"runtime error", [] { throw std::runtime_error("broken"); }, kOfxStatFailed},
      {"type request", [] { throw OFX::Exception::TypeRequest("wrong type"); }, kOfxStatFailed},
      {"not an exception", [] { throw 42; }, kOfxStatFailed},
  };
  for (const Case& c : cases) {
    factory.body = c.body;
    EXPECT_EQ(load(), c.expected) << c.name;
  }
}

TEST_F(ActionStatusTest, LoadWithoutTheCoreSuitesIsAMissingHostFeature) {
  // Undoes what SetUp did, leaving load without a host.
  OFX::Private::setHost(nullptr);
  EXPECT_EQ(load(), kOfxStatErrMissingHostFeature);
}

TEST_F(ActionStatusTest, LoadReadsTheHostDescription) {
  // Fatal, because the description read below depends on load having succeeded.
  ASSERT_EQ(load(), kOfxStatOK);
  const OFX::ImageEffectHostDescription* host_description = OFX::getImageEffectHostDescription();
  EXPECT_EQ(host_description->hostName, "davinciresolve");
  EXPECT_EQ(host_description->versionMajor, 18);
  EXPECT_EQ(host_description->versionMinor, 5);
}

TEST(CheckStatus, SuiteFailuresRaiseWithTheStatusName) {
  struct Case {
    OfxStatus status;
    const char* text;
  };
  // A status without a known name, such as 77, keeps its number in the text.
  for (const Case& c : {Case{kOfxStatErrUnsupported, "kOfxStatErrUnsupported"}, Case{kOfxStatErrValue, "kOfxStatErrValue"},
                        Case{kOfxStatFailed, "kOfxStatFailed"}, Case{kOfxStatErrUnknown, "kOfxStatErrUnknown"},
                        Case{kOfxStatErrImageFormat, "kOfxStatErrImageFormat"}, Case{77, "kOfxStatUnknown(77)"}}) {
    try {
      OFX::checkStatus(c.status);
      // Reached only when checkStatus returns, which for these statuses is a failure.
      ADD_FAILURE() << c.text << " did not raise";
    } catch (const OFX::Exception::Suite& error) {
      EXPECT_STREQ(error.what(), c.text);
      EXPECT_EQ(error.status(), c.status);
    }
  }
  // Memory is the exception among failures: it raises bad_alloc instead of Suite.
  EXPECT_THROW(OFX::checkStatus(kOfxStatErrMemory), std::bad_alloc);
  EXPECT_NO_THROW(OFX::checkStatus(kOfxStatOK));
  // Not a failure, so it passes just as kOfxStatOK does.
  EXPECT_NO_THROW(OFX::checkStatus(kOfxStatReplyDefault));
}

}  // namespace
