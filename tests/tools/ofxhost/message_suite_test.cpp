/*
 * Fetches both versions of the host's message suite as a plug-in would and calls them through
 * their C function pointers, then compares what the host kept in messages() and faults(). One test
 * runs the whole sequence on one host, so the later checks count the messages sent earlier.
 */
#include <gtest/gtest.h>

#include "tools/ofxhost/host.h"

namespace vantrell::ofxhost {
namespace {

TEST(MessageSuiteTest, RecordsPlainTextAndFlagsOtherFormats) {
  Host host;
  const auto* v1 = static_cast<const OfxMessageSuiteV1*>(host.ofx_host()->fetchSuite(host.properties().handle(),
                                                                                      kOfxMessageSuite, 1));
  const auto* v2 = static_cast<const OfxMessageSuiteV2*>(host.ofx_host()->fetchSuite(host.properties().handle(),
                                                                                      kOfxMessageSuite, 2));
  ASSERT_NE(v1, nullptr);
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(host.ofx_host()->fetchSuite(host.properties().handle(), kOfxMessageSuite, 3), nullptr);

  // The percent sign is in the argument, not the format, so "50% done" is kept verbatim and adds
  // no fault.
  EXPECT_EQ(v1->message(nullptr, kOfxMessageError, "id", "%s", "50% done"), kOfxStatOK);
  EXPECT_TRUE(host.faults().empty());
  // This format is recorded as its raw text and adds one fault, although the call still returns
  // kOfxStatOK.
  EXPECT_EQ(v1->message(nullptr, kOfxMessageWarning, "id", "%d%n", 1, nullptr), kOfxStatOK);
  ASSERT_EQ(host.faults().size(), 1u);

  EXPECT_EQ(v2->setPersistentMessage(nullptr, kOfxMessageWarning, "p", "%s", "kept"), kOfxStatOK);
  const std::vector<Message> expected = {{kOfxMessageError, "id", "50% done", false},
                                         {kOfxMessageWarning, "id", "%d%n", false},
                                         {kOfxMessageWarning, "p", "kept", true}};
  EXPECT_EQ(host.messages(), expected);
  // Clearing drops the persistent entry alone, so three messages become two.
  EXPECT_EQ(v2->clearPersistentMessage(nullptr), kOfxStatOK);
  EXPECT_EQ(host.messages().size(), 2u);
}

}  // namespace
}  // namespace vantrell::ofxhost
