#pragma once

// Every class of the OFX support layer.
#include "ofx/support/clip.h"
#include "ofx/support/enums.h"
#include "ofx/support/exceptions.h"
#include "ofx/support/factory.h"
#include "ofx/support/image_effect.h"
#include "ofx/support/image_processor.h"
#include "ofx/support/interact.h"
#include "ofx/support/param_descriptors.h"
#include "ofx/support/param_set.h"
#include "ofx/support/params.h"
#include "ofx/support/property_set.h"
#include "ofx/support/suites.h"
