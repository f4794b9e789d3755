#pragma once

#include "ofx/api/ofx_api.h"

namespace vantrell::ofxhost {

// The suites the host hands out through fetchSuite. Each is one static table.
const OfxPropertySuiteV1* property_suite();
const OfxImageEffectSuiteV1* image_effect_suite();
const OfxParameterSuiteV1* parameter_suite();
const OfxMemorySuiteV1* memory_suite();
const OfxMultiThreadSuiteV1* multithread_suite();
const OfxMessageSuiteV1* message_suite_v1();
const OfxMessageSuiteV2* message_suite_v2();
const OfxInteractSuiteV1* interact_suite();

}  // namespace vantrell::ofxhost
