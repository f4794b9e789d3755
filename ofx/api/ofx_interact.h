/* The interact API: overlay actions, properties and the interact suite. */
#ifndef VANTRELL_OFX_INTERACT_H
#define VANTRELL_OFX_INTERACT_H

#include "ofx/api/ofx_core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The struct is only declared here, so code can hold and pass the pointer but cannot look inside
   it; everything goes through the suite functions or action arguments. */
typedef struct OfxInteract* OfxInteractHandle;

#define kOfxInteractSuite "OfxInteractSuite"

/* Actions are told apart by their text, so compare them with strcmp; equal literals in two
   binaries have different addresses. */
#define kOfxInteractActionDraw "OfxInteractActionDraw"
#define kOfxInteractActionPenMotion "OfxInteractActionPenMotion"
#define kOfxInteractActionPenDown "OfxInteractActionPenDown"
#define kOfxInteractActionPenUp "OfxInteractActionPenUp"
#define kOfxInteractActionKeyDown "OfxInteractActionKeyDown"
#define kOfxInteractActionKeyUp "OfxInteractActionKeyUp"
#define kOfxInteractActionKeyRepeat "OfxInteractActionKeyRepeat"
#define kOfxInteractActionGainFocus "OfxInteractActionGainFocus"
#define kOfxInteractActionLoseFocus "OfxInteractActionLoseFocus"

#define kOfxInteractPropSlaveToParam "OfxInteractPropSlaveToParam"
#define kOfxInteractPropPixelScale "OfxInteractPropPixelScale"
#define kOfxInteractPropBackgroundColour "OfxInteractPropBackgroundColour"
#define kOfxInteractPropSuggestedColour "OfxInteractPropSuggestedColour"
#define kOfxInteractPropPenPosition "OfxInteractPropPenPosition"
#define kOfxInteractPropPenViewportPosition "OfxInteractPropPenViewportPosition"
#define kOfxInteractPropPenPressure "OfxInteractPropPenPressure"
#define kOfxInteractPropBitDepth "OfxInteractPropBitDepth"
#define kOfxInteractPropHasAlpha "OfxInteractPropHasAlpha"
/* The string has no "Size" although the macro does. Properties are looked up by string, so the
   value must stay as it is. */
#define kOfxInteractPropViewportSize "OfxInteractPropViewport"

/* Key actions: the key symbol (int) and the key's UTF-8 text. */
#define kOfxPropKeySym "kOfxPropKeySym"
/* The leading k belongs to the string here, unlike in the interact names above. */
#define kOfxPropKeyString "kOfxPropKeyString"

/* Host and plug-in are built separately and call through member offsets, so moving, inserting or
   retyping a member breaks the binary contract. */
typedef struct OfxInteractSuiteV1 {
  OfxStatus (*interactSwapBuffers)(OfxInteractHandle interactInstance);
  OfxStatus (*interactRedraw)(OfxInteractHandle interactInstance);
  /* The set comes back through the pointer; read it only after the returned status says the call
     succeeded. */
  OfxStatus (*interactGetPropertySet)(OfxInteractHandle interactInstance, OfxPropertySetHandle* property);
} OfxInteractSuiteV1;

#ifdef __cplusplus
}
#endif

#endif
