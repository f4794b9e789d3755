#pragma once

#include <string>

#include "ofx/api/ofx_api.h"

namespace OFX {

// What the host said about itself when it handed the plug-in its suites.
struct ImageEffectHostDescription {
  std::string hostName;
  std::string hostLabel;
  int versionMajor = 0;
  int versionMinor = 0;
  int versionMicro = 0;
  std::string versionLabel;
  // kOfxParamHostPropSupportsStrChoice; false when the host does not say.
  bool supportsStringChoice = false;
};

// The description read at load; empty before the host was handed over.
const ImageEffectHostDescription* getImageEffectHostDescription();

namespace Private {

// The host and its suites, fetched once when the host is handed over. Suites the host
// lacks stay null; the calls that need one raise Exception::HostInadequate.
struct Suites {
  OfxHost* host = nullptr;
  const OfxPropertySuiteV1* property = nullptr;
  const OfxImageEffectSuiteV1* imageEffect = nullptr;
  const OfxParameterSuiteV1* parameter = nullptr;
  const OfxMessageSuiteV1* message = nullptr;
  const OfxMultiThreadSuiteV1* multiThread = nullptr;
  const OfxInteractSuiteV1* interact = nullptr;
};

const Suites& suites();
void setHost(OfxHost* host);
// Reads the host description; raises Exception::HostInadequate when the property, image
// effect or parameter suite is missing.
void readHostDescription();

// The suites, each checked: HostInadequate names the missing one.
const OfxPropertySuiteV1& propertySuite();
const OfxImageEffectSuiteV1& imageEffectSuite();
const OfxParameterSuiteV1& parameterSuite();
const OfxMessageSuiteV1& messageSuite();
const OfxMultiThreadSuiteV1& multiThreadSuite();
const OfxInteractSuiteV1& interactSuite();

}  // namespace Private
}  // namespace OFX
