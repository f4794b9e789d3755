/*
 * Holds the host and its suite tables for the whole plug-in and hands them out with a null check.
 * setHost has to run first because it fills the shared gSuites; readHostDescription then reads the
 * host's properties through those suites to build gHostDescription. Nothing locks the two globals,
 * so both steps must finish before other threads read them.
 */
#include "ofx/support/suites.h"

#include "ofx/support/exceptions.h"
#include "ofx/support/property_set.h"

namespace OFX {
namespace {

Private::Suites gSuites;
ImageEffectHostDescription gHostDescription;

template <class Suite>
const Suite& required(const Suite* suite, const char* name) {
  if (suite == nullptr) throw Exception::HostInadequate(name);
  return *suite;
}

template <class Suite>
const Suite* fetch(OfxHost* host, const char* name, int version) {
  // fetchSuite returns an untyped pointer, so struct, name and version must belong together; the
  // cast verifies nothing.
  return static_cast<const Suite*>(host->fetchSuite(host->host, name, version));
}

}  // namespace

const ImageEffectHostDescription* getImageEffectHostDescription() { return &gHostDescription; }

namespace Private {

const Suites& suites() { return gSuites; }

void setHost(OfxHost* host) {
  // Cleared first, so no suite of an earlier host survives when the new one is null or lacks some.
  gSuites = Suites{};
  gSuites.host = host;
  // A null host is accepted here; the suites stay null and the accessors raise later.
  if (host == nullptr || host->fetchSuite == nullptr) return;
  gSuites.property = fetch<OfxPropertySuiteV1>(host, kOfxPropertySuite, 1);
  gSuites.imageEffect = fetch<OfxImageEffectSuiteV1>(host, kOfxImageEffectSuite, 1);
  gSuites.parameter = fetch<OfxParameterSuiteV1>(host, kOfxParameterSuite, 1);
  gSuites.message = fetch<OfxMessageSuiteV1>(host, kOfxMessageSuite, 1);
  gSuites.multiThread = fetch<OfxMultiThreadSuiteV1>(host, kOfxMultiThreadSuite, 1);
  gSuites.interact = fetch<OfxInteractSuiteV1>(host, kOfxInteractSuite, 1);
}

void readHostDescription() {
  if (gSuites.host == nullptr) throw Exception::HostInadequate("no host");
  // Called only for their checks, so a missing suite raises before any property is read.
  propertySuite();
  imageEffectSuite();
  parameterSuite();
  const PropertySet host(gSuites.host->host);
  // Filled as a local and moved into the global last: if a read raises midway, the published
  // description stays as it was.
  ImageEffectHostDescription description;
  description.hostName = host.getString(kOfxPropName);
  description.hostLabel = host.getStringOr(kOfxPropLabel, description.hostName);
  description.versionLabel = host.getStringOr(kOfxPropVersionLabel, "");
  const int versions = host.getDimensionOr(kOfxPropVersion, 0);
  int* fields[] = {&description.versionMajor, &description.versionMinor, &description.versionMicro};
  // Takes at most three numbers and leaves the rest at 0: the values 4 and 2 give 4.2.0, and of
  // five values the first three count.
  for (int i = 0; i < versions && i < 3; ++i) *fields[i] = host.getInt(kOfxPropVersion, i);
  description.supportsStringChoice = host.getIntOr(kOfxParamHostPropSupportsStrChoice, 0) != 0;
  gHostDescription = std::move(description);
}

const OfxPropertySuiteV1& propertySuite() { return required(gSuites.property, kOfxPropertySuite); }
const OfxImageEffectSuiteV1& imageEffectSuite() { return required(gSuites.imageEffect, kOfxImageEffectSuite); }
const OfxParameterSuiteV1& parameterSuite() { return required(gSuites.parameter, kOfxParameterSuite); }
const OfxMessageSuiteV1& messageSuite() { return required(gSuites.message, kOfxMessageSuite); }
const OfxMultiThreadSuiteV1& multiThreadSuite() { return required(gSuites.multiThread, kOfxMultiThreadSuite); }
const OfxInteractSuiteV1& interactSuite() { return required(gSuites.interact, kOfxInteractSuite); }

}  // namespace Private
}  // namespace OFX
