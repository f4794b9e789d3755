/* The parameter API: parameter types, properties and the parameter suite. */
#ifndef VANTRELL_OFX_PARAM_H
#define VANTRELL_OFX_PARAM_H

#include "ofx/api/ofx_core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Both handles point to structs that are only declared here. Their different tags let the compiler
   reject a parameter handle where a parameter set is expected. */
typedef struct OfxParamStruct* OfxParamHandle;
typedef struct OfxParamSetStruct* OfxParamSetHandle;

#define kOfxParameterSuite "OfxParameterSuite"

/* Tells the property set of a parameter being described from that of a live instance, which has
   the string on the next line. */
#define kOfxTypeParameter "OfxTypeParameter"
#define kOfxTypeParameterInstance "OfxTypeParameterInstance"

/* Parameter types. */
#define kOfxParamTypeInteger "OfxParamTypeInteger"
#define kOfxParamTypeDouble "OfxParamTypeDouble"
#define kOfxParamTypeBoolean "OfxParamTypeBoolean"
/* The value is an int, the position in the option list, so inserting an option in the middle
   changes what a saved project selects. */
#define kOfxParamTypeChoice "OfxParamTypeChoice"
/* The value is a string rather than a position, so options can be added or moved without
   disturbing saved values. */
#define kOfxParamTypeStrChoice "OfxParamTypeStrChoice"
#define kOfxParamTypeRGBA "OfxParamTypeRGBA"
#define kOfxParamTypeRGB "OfxParamTypeRGB"
#define kOfxParamTypeDouble2D "OfxParamTypeDouble2D"
#define kOfxParamTypeInteger2D "OfxParamTypeInteger2D"
#define kOfxParamTypeDouble3D "OfxParamTypeDouble3D"
#define kOfxParamTypeInteger3D "OfxParamTypeInteger3D"
#define kOfxParamTypeString "OfxParamTypeString"
#define kOfxParamTypeCustom "OfxParamTypeCustom"
/* Groups and pages, the next type, only arrange other parameters. They hold no value, so the value
   and key calls do not apply to them. */
#define kOfxParamTypeGroup "OfxParamTypeGroup"
#define kOfxParamTypePage "OfxParamTypePage"
#define kOfxParamTypePushButton "OfxParamTypePushButton"

/* Host capabilities. */
#define kOfxParamHostPropSupportsCustomAnimation "OfxParamHostPropSupportsCustomAnimation"
#define kOfxParamHostPropSupportsStringAnimation "OfxParamHostPropSupportsStringAnimation"
#define kOfxParamHostPropSupportsBooleanAnimation "OfxParamHostPropSupportsBooleanAnimation"
#define kOfxParamHostPropSupportsChoiceAnimation "OfxParamHostPropSupportsChoiceAnimation"
#define kOfxParamHostPropSupportsStrChoiceAnimation "OfxParamHostPropSupportsStrChoiceAnimation"
#define kOfxParamHostPropSupportsStrChoice "OfxParamHostPropSupportsStrChoice"
#define kOfxParamHostPropSupportsCustomInteract "OfxParamHostPropSupportsCustomInteract"
#define kOfxParamHostPropMaxParameters "OfxParamHostPropMaxParameters"
#define kOfxParamHostPropMaxPages "OfxParamHostPropMaxPages"
#define kOfxParamHostPropPageRowColumnCount "OfxParamHostPropPageRowColumnCount"

/* Parameter set property. */
#define kOfxPropParamSetNeedsSyncing "OfxPropParamSetNeedsSyncing"

/* Parameter properties. */
#define kOfxParamPropType "OfxParamPropType"
#define kOfxParamPropScriptName "OfxParamPropScriptName"
#define kOfxParamPropAnimates "OfxParamPropAnimates"
#define kOfxParamPropCanUndo "OfxParamPropCanUndo"
#define kOfxParamPropIsAnimating "OfxParamPropIsAnimating"
#define kOfxParamPropIsAutoKeying "OfxParamPropIsAutoKeying"
#define kOfxParamPropPluginMayWrite "OfxParamPropPluginMayWrite"
/* The spelling "Persistant" is part of the interface; correcting it in the string would name a
   property the host does not know. */
#define kOfxParamPropPersistant "OfxParamPropPersistant"
#define kOfxParamPropEvaluateOnChange "OfxParamPropEvaluateOnChange"
#define kOfxParamPropSecret "OfxParamPropSecret"
#define kOfxParamPropEnabled "OfxParamPropEnabled"
#define kOfxParamPropHint "OfxParamPropHint"
#define kOfxParamPropDataPtr "OfxParamPropDataPtr"
/* The three kOfxParamInvalidate strings that follow are values for this property, not properties
   themselves. */
#define kOfxParamPropCacheInvalidation "OfxParamPropCacheInvalidation"
#define kOfxParamInvalidateValueChange "OfxParamInvalidateValueChange"
#define kOfxParamInvalidateValueChangeToEnd "OfxParamInvalidateValueChangeToEnd"
#define kOfxParamInvalidateAll "OfxParamInvalidateAll"
/* Holds the name of the enclosing group parameter, not a handle, so it has to match the name that
   group was defined with. */
#define kOfxParamPropParent "OfxParamPropParent"
#define kOfxParamPropGroupOpen "OfxParamPropGroupOpen"
#define kOfxParamPropPageChild "OfxParamPropPageChild"
#define kOfxParamPropDefault "OfxParamPropDefault"
#define kOfxParamPropMin "OfxParamPropMin"
#define kOfxParamPropMax "OfxParamPropMax"
/* The display pair limits what a slider offers, while Min and Max limit the value itself. With a
   display range of 0 to 10 and limits of 0 to 100, typing 50 is still valid. */
#define kOfxParamPropDisplayMin "OfxParamPropDisplayMin"
#define kOfxParamPropDisplayMax "OfxParamPropDisplayMax"
#define kOfxParamPropIncrement "OfxParamPropIncrement"
#define kOfxParamPropDigits "OfxParamPropDigits"
#define kOfxParamPropDimensionLabel "OfxParamPropDimensionLabel"
#define kOfxParamPropShowTimeMarker "OfxParamPropShowTimeMarker"
#define kOfxParamPropInteractV1 "OfxParamPropInteractV1"
#define kOfxParamPropInteractSize "OfxParamPropInteractSize"
#define kOfxParamPropInteractSizeAspect "OfxParamPropInteractSizeAspect"
#define kOfxParamPropInteractMinimumSize "OfxParamPropInteractMinimumSize"
/* "Prefered" is also the spelling in the string, and has to be kept for the lookup to work. */
#define kOfxParamPropInteractPreferedSize "OfxParamPropInteractPreferedSize"

/* Choices: option labels, and (string choices) the option values. */
#define kOfxParamPropChoiceOption "OfxParamPropChoiceOption"
/* Runs parallel to kOfxParamPropChoiceOption: entry i is the value stored when label i is picked,
   so both lists need the same length and order. */
#define kOfxParamPropChoiceEnum "OfxParamPropChoiceEnum"
/* Changes the order of display without changing the stored index. Options A, B, C with orders 1,
   3, 2 are shown as A, C, B, yet C is still index 2. */
#define kOfxParamPropChoiceOrder "OfxParamPropChoiceOrder"

/* Double parameters. */
#define kOfxParamPropDoubleType "OfxParamPropDoubleType"
/* From here to XYAbsolute the strings are values of kOfxParamPropDoubleType. They tell the host
   how to present and scale the number; the value calls still pass doubles. */
#define kOfxParamDoubleTypePlain "OfxParamDoubleTypePlain"
#define kOfxParamDoubleTypeScale "OfxParamDoubleTypeScale"
#define kOfxParamDoubleTypeAngle "OfxParamDoubleTypeAngle"
#define kOfxParamDoubleTypeTime "OfxParamDoubleTypeTime"
#define kOfxParamDoubleTypeAbsoluteTime "OfxParamDoubleTypeAbsoluteTime"
#define kOfxParamDoubleTypeX "OfxParamDoubleTypeX"
#define kOfxParamDoubleTypeXAbsolute "OfxParamDoubleTypeXAbsolute"
#define kOfxParamDoubleTypeY "OfxParamDoubleTypeY"
#define kOfxParamDoubleTypeYAbsolute "OfxParamDoubleTypeYAbsolute"
#define kOfxParamDoubleTypeXY "OfxParamDoubleTypeXY"
#define kOfxParamDoubleTypeXYAbsolute "OfxParamDoubleTypeXYAbsolute"
/* Says how the default of a spatial double is to be read, using one of the two strings below. A
   normalised default of 0.5 in x on a project 1920 wide means 960 in canonical coordinates. */
#define kOfxParamPropDefaultCoordinateSystem "OfxParamPropDefaultCoordinateSystem"
#define kOfxParamCoordinatesCanonical "OfxParamCoordinatesCanonical"
#define kOfxParamCoordinatesNormalised "OfxParamCoordinatesNormalised"

/* Overlay handles the host draws for a parameter itself. */
#define kOfxParamPropHasHostOverlayHandle "OfxParamPropHasHostOverlayHandle"
/* Unlike its neighbour above, this string starts with k, so the two cannot be derived by one
   naming rule. */
#define kOfxParamPropUseHostOverlayHandle "kOfxParamPropUseHostOverlayHandle"

/* String parameters. */
#define kOfxParamPropStringMode "OfxParamPropStringMode"
#define kOfxParamPropStringFilePathExists "OfxParamPropStringFilePathExists"
/* This and the five strings after it are values of kOfxParamPropStringMode; the parameter type
   stays kOfxParamTypeString for each of them. */
#define kOfxParamStringIsSingleLine "OfxParamStringIsSingleLine"
#define kOfxParamStringIsMultiLine "OfxParamStringIsMultiLine"
#define kOfxParamStringIsFilePath "OfxParamStringIsFilePath"
#define kOfxParamStringIsDirectoryPath "OfxParamStringIsDirectoryPath"
#define kOfxParamStringIsLabel "OfxParamStringIsLabel"
#define kOfxParamStringIsRichTextFormat "OfxParamStringIsRichTextFormat"

/* The variadic value calls take, after their fixed arguments, one argument per dimension:
   int (integer, boolean, choice), double (double, RGB, RGBA, 2D/3D double), const char*
   (string, string choice, custom); the getters take pointers to the same. */
typedef struct OfxParameterSuiteV1 {
  /* Used while describing, when no instance exists yet: the returned property set is where the
     label, default and limits of the new parameter are set. */
  OfxStatus (*paramDefine)(OfxParamSetHandle paramSet, const char* paramType, const char* name,
                           OfxPropertySetHandle* propertySet);
  /* Looks the parameter up by the name given to paramDefine, so a misspelt name shows up only at
     run time, as a failed status. */
  OfxStatus (*paramGetHandle)(OfxParamSetHandle paramSet, const char* name, OfxParamHandle* param,
                              OfxPropertySetHandle* propertySet);
  OfxStatus (*paramSetGetPropertySet)(OfxParamSetHandle paramSet, OfxPropertySetHandle* propHandle);
  OfxStatus (*paramGetPropertySet)(OfxParamHandle param, OfxPropertySetHandle* propHandle);
  /* The compiler checks neither the number nor the type of the trailing pointers. An RGBA
     parameter needs four double*; a float* or a missing one makes the host write to the wrong
     memory. */
  OfxStatus (*paramGetValue)(OfxParamHandle paramHandle, ...);
  /* time is a named argument, so an int passed for it is converted as usual; the pointers after it
     get no such help. */
  OfxStatus (*paramGetValueAtTime)(OfxParamHandle paramHandle, OfxTime time, ...);
  OfxStatus (*paramGetDerivative)(OfxParamHandle paramHandle, OfxTime time, ...);
  /* Integrates from time1 to time2, with one result pointer for each dimension after the two
     times. */
  OfxStatus (*paramGetIntegral)(OfxParamHandle paramHandle, OfxTime time1, OfxTime time2, ...);
  /* A float is promoted to double in a variadic call, but an int is not: setting a double
     parameter needs 1.0, since a plain 1 would be read as the wrong type. */
  OfxStatus (*paramSetValue)(OfxParamHandle paramHandle, ...);
  OfxStatus (*paramSetValueAtTime)(OfxParamHandle paramHandle, OfxTime time, ...);
  OfxStatus (*paramGetNumKeys)(OfxParamHandle paramHandle, unsigned int* numberOfKeys);
  /* nthKey counts from 0 in time order, so with three keys from paramGetNumKeys the valid values
     are 0, 1 and 2. */
  OfxStatus (*paramGetKeyTime)(OfxParamHandle paramHandle, unsigned int nthKey, OfxTime* time);
  /* A negative direction looks for a key before time, zero for one exactly at it, and a positive
     one for a key after it. With keys at 0, 10 and 20, time 10 and direction 1 give index 2. */
  OfxStatus (*paramGetKeyIndex)(OfxParamHandle paramHandle, OfxTime time, int direction, int* index);
  OfxStatus (*paramDeleteKey)(OfxParamHandle paramHandle, OfxTime time);
  OfxStatus (*paramDeleteAllKeys)(OfxParamHandle paramHandle);
  /* The destination comes first. dstOffset is added to the source key times, so a key at 10 copied
     with offset 5 lands at 15; frameRange limits which keys are taken. */
  OfxStatus (*paramCopy)(OfxParamHandle paramTo, OfxParamHandle paramFrom, OfxTime dstOffset,
                         const OfxRangeD* frameRange);
  /* Groups the changes up to the matching paramEditEnd into one undo step labelled name, so an
     early return between the two calls must still end the edit. */
  OfxStatus (*paramEditBegin)(OfxParamSetHandle paramSet, const char* name);
  OfxStatus (*paramEditEnd)(OfxParamSetHandle paramSet);
} OfxParameterSuiteV1;

#ifdef __cplusplus
}
#endif

#endif
