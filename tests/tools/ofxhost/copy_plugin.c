/* A test plug-in: copies Source to Output and touches every suite the host offers. */
#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>
#include <string.h>

#include "ofx/api/ofx_api.h"

/* The host and its suites, shared by all the functions below. set_host fills them in and load
   checks the suites, so both must run before any other action. */
static OfxHost* host;
static const OfxPropertySuiteV1* props;
static const OfxImageEffectSuiteV1* effects;
static const OfxParameterSuiteV1* params;
static const OfxMemorySuiteV1* memory;
static const OfxMultiThreadSuiteV1* threads;
static const OfxMessageSuiteV1* messages;
static const OfxMessageSuiteV2* messages2;
static const OfxInteractSuiteV1* interacts;

/* What one instance keeps, allocated through the memory suite. */
typedef struct InstanceData {
  /* Guards rows_copied, which the threads of one render add to. */
  OfxMutexHandle mutex;
  int rows_copied;
} InstanceData;

/* Returns from the enclosing function on any status but kOfxStatOK, so it fits only functions that
   return OfxStatus. It skips whatever follows, which is why render tests the status by hand while
   it holds images. */
#define CHECK(call)                 \
  do {                              \
    OfxStatus status_ = (call);     \
    if (status_ != kOfxStatOK) {    \
      return status_;               \
    }                               \
  } while (0)

/* Has no status to return, so it stores what fetchSuite gives unchecked; a suite the host lacks is
   null here and makes load fail. */
static void set_host(OfxHost* given) {
  host = given;
  props = (const OfxPropertySuiteV1*)host->fetchSuite(host->host, kOfxPropertySuite, 1);
  effects = (const OfxImageEffectSuiteV1*)host->fetchSuite(host->host, kOfxImageEffectSuite, 1);
  params = (const OfxParameterSuiteV1*)host->fetchSuite(host->host, kOfxParameterSuite, 1);
  memory = (const OfxMemorySuiteV1*)host->fetchSuite(host->host, kOfxMemorySuite, 1);
  threads = (const OfxMultiThreadSuiteV1*)host->fetchSuite(host->host, kOfxMultiThreadSuite, 1);
  messages = (const OfxMessageSuiteV1*)host->fetchSuite(host->host, kOfxMessageSuite, 1);
  /* The same suite name as the line above, but version 2, which adds the persistent messages. */
  messages2 = (const OfxMessageSuiteV2*)host->fetchSuite(host->host, kOfxMessageSuite, 2);
  interacts = (const OfxInteractSuiteV1*)host->fetchSuite(host->host, kOfxInteractSuite, 1);
}

static OfxStatus load(void) {
  char* name = NULL;
  /* The suites are tested first because the next call already goes through props. */
  if (!props || !effects || !params || !memory || !threads || !messages || !messages2 || !interacts) {
    return kOfxStatErrMissingHostFeature;
  }
  CHECK(props->propGetString(host->host, kOfxPropName, 0, &name));
  /* A host that answers with an empty name is refused like one that lacks a suite. */
  return name[0] != '\0' ? kOfxStatOK : kOfxStatErrMissingHostFeature;
}

/* Declared ahead because describe hands out its address. */
static OfxStatus overlay_main(const char* action, const void* handle, OfxPropertySetHandle in_args,
                              OfxPropertySetHandle out_args);

/* Fills in the effect's property set and stops at the first property the host refuses, so one
   unsupported property fails the whole action. */
static OfxStatus describe(OfxImageEffectHandle effect) {
  OfxPropertySetHandle set;
  /* The lengths of these two arrays are repeated by hand in the calls below (2 for contexts, 3 for
     version) and must change with them. */
  static const char* const contexts[] = {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral};
  static const int version[] = {1, 2, 0};
  /* Held in a variable so that memcpy has an object to read: ISO C defines no conversion from a
     function pointer to void*. The copy needs both pointer kinds to have the same size. */
  OfxPluginEntryPoint* overlay = overlay_main;
  void* entry = NULL;
  CHECK(effects->getPropertySet(effect, &set));
  CHECK(props->propSetString(set, kOfxPropLabel, 0, "Test Copy"));
  CHECK(props->propSetString(set, kOfxPropShortLabel, 0, "Copy"));
  CHECK(props->propSetString(set, kOfxPropLongLabel, 0, "Test Copy Effect"));
  CHECK(props->propSetIntN(set, kOfxPropVersion, 3, version));
  CHECK(props->propSetString(set, kOfxPropVersionLabel, 0, "1.2"));
  CHECK(props->propSetString(set, kOfxImageEffectPluginPropGrouping, 0, "Testing"));
  CHECK(props->propSetString(set, kOfxPropPluginDescription, 0, "Copies its source."));
  CHECK(props->propSetStringN(set, kOfxImageEffectPropSupportedContexts, 2, contexts));
  CHECK(props->propSetString(set, kOfxImageEffectPropSupportedPixelDepths, 0, kOfxBitDepthFloat));
  /* Without tile support the host hands over whole images, which suits copy_images: it refuses a
     source and an output whose bounds differ. */
  CHECK(props->propSetInt(set, kOfxImageEffectPropSupportsTiles, 0, 0));
  /* One instance renders one frame at a time, though other instances may render alongside it. The
     threads started inside a render still share its InstanceData, hence the mutex. */
  CHECK(props->propSetString(set, kOfxImageEffectPluginRenderThreadSafety, 0, kOfxImageEffectRenderInstanceSafe));
  /* Tells the host that render accepts OpenCL buffers; copy_images has a branch for them. */
  CHECK(props->propSetString(set, kOfxImageEffectPropOpenCLRenderSupported, 0, "true"));
  CHECK(props->propSetString(set, kOfxImageEffectPropNoSpatialAwareness, 0, "true"));
  /* The entry point travels as a data pointer, as the API has it. */
  memcpy(&entry, &overlay, sizeof entry);
  return props->propSetPointer(set, kOfxImageEffectPluginPropOverlayInteractV1, 0, entry);
}

/* Defines one parameter and uses label as its hint too. The new property set is left in
   param_props, which must not be null, so that the caller can add defaults and ranges. A null
   parent sets no parent property. */
static OfxStatus define_param(OfxParamSetHandle set, const char* type, const char* name, const char* label,
                              const char* parent, OfxPropertySetHandle* param_props) {
  CHECK(params->paramDefine(set, type, name, param_props));
  CHECK(props->propSetString(*param_props, kOfxPropLabel, 0, label));
  CHECK(props->propSetString(*param_props, kOfxParamPropHint, 0, label));
  return parent ? props->propSetString(*param_props, kOfxParamPropParent, 0, parent) : kOfxStatOK;
}

static OfxStatus describe_in_context(OfxImageEffectHandle effect) {
  static const char* const clips[] = {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName};
  /* The names on the page, in order; the 8 in the last call is their count. testGroup and report
     are defined but not listed. */
  static const char* const children[] = {"gain", "steps", "flag", "mode", "quality", "center", "note", "reset"};
  static const double center[] = {0.5, 0.5};
  OfxParamSetHandle set;
  /* Overwritten by each definition, so the settings of a clip or parameter must follow its own
     define call directly. */
  OfxPropertySetHandle p;
  int i;
  for (i = 0; i < 2; ++i) {
    CHECK(effects->clipDefine(effect, clips[i], &p));
    CHECK(props->propSetString(p, kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGBA));
    CHECK(props->propSetInt(p, kOfxImageEffectPropSupportsTiles, 0, 0));
  }
  CHECK(effects->getParamSet(effect, &set));
  /* The group is defined before the four parameters that name it as their parent. */
  CHECK(define_param(set, kOfxParamTypeGroup, "testGroup", "Test Group", NULL, &p));

  CHECK(define_param(set, kOfxParamTypeDouble, "gain", "Gain", "testGroup", &p));
  CHECK(props->propSetDouble(p, kOfxParamPropDefault, 0, 1.0));
  CHECK(props->propSetDouble(p, kOfxParamPropMin, 0, 0.0));
  CHECK(props->propSetDouble(p, kOfxParamPropMax, 0, 4.0));
  CHECK(props->propSetString(p, kOfxParamPropDoubleType, 0, kOfxParamDoubleTypeScale));

  CHECK(define_param(set, kOfxParamTypeInteger, "steps", "Steps", "testGroup", &p));
  CHECK(props->propSetInt(p, kOfxParamPropDefault, 0, 3));
  CHECK(props->propSetInt(p, kOfxParamPropMin, 0, 1));
  CHECK(props->propSetInt(p, kOfxParamPropMax, 0, 10));

  CHECK(define_param(set, kOfxParamTypeBoolean, "flag", "Flag", "testGroup", &p));
  CHECK(props->propSetInt(p, kOfxParamPropDefault, 0, 1));
  CHECK(props->propSetInt(p, kOfxParamPropAnimates, 0, 0));

  CHECK(define_param(set, kOfxParamTypeChoice, "mode", "Mode", "testGroup", &p));
  CHECK(props->propSetString(p, kOfxParamPropChoiceOption, 0, "First"));
  CHECK(props->propSetString(p, kOfxParamPropChoiceOption, 1, "Second"));
  /* The value of a choice is an option index, so 1 starts it on "Second". */
  CHECK(props->propSetInt(p, kOfxParamPropDefault, 0, 1));

  CHECK(define_param(set, kOfxParamTypeStrChoice, "quality", "Quality", NULL, &p));
  /* A string choice stores the enum text and shows the option text at the same index: the default
     "half" appears as "Normal - fast". */
  CHECK(props->propSetString(p, kOfxParamPropChoiceEnum, 0, "half"));
  CHECK(props->propSetString(p, kOfxParamPropChoiceOption, 0, "Normal - fast"));
  CHECK(props->propSetString(p, kOfxParamPropChoiceEnum, 1, "normal"));
  CHECK(props->propSetString(p, kOfxParamPropChoiceOption, 1, "High - slow"));
  CHECK(props->propSetString(p, kOfxParamPropDefault, 0, "half"));
  CHECK(props->propSetInt(p, kOfxParamPropAnimates, 0, 0));

  CHECK(define_param(set, kOfxParamTypeDouble2D, "center", "Center", NULL, &p));
  CHECK(props->propSetDoubleN(p, kOfxParamPropDefault, 2, center));
  CHECK(props->propSetString(p, kOfxParamPropDoubleType, 0, kOfxParamDoubleTypeXYAbsolute));
  /* The default is given in normalised coordinates, so 0.5, 0.5 is the middle whatever the project
     size. */
  CHECK(props->propSetString(p, kOfxParamPropDefaultCoordinateSystem, 0, kOfxParamCoordinatesNormalised));

  CHECK(define_param(set, kOfxParamTypeString, "note", "Note", NULL, &p));
  CHECK(props->propSetString(p, kOfxParamPropDefault, 0, "none"));
  /* Hidden at first; the reset button clears this flag in instance_changed. */
  CHECK(props->propSetInt(p, kOfxParamPropSecret, 0, 1));

  CHECK(define_param(set, kOfxParamTypePushButton, "reset", "Reset", NULL, &p));
  CHECK(define_param(set, kOfxParamTypePushButton, "report", "Report", NULL, &p));

  CHECK(define_param(set, kOfxParamTypePage, "main_page", "Main", NULL, &p));
  return props->propSetStringN(p, kOfxParamPropPageChild, 8, children);
}

/* Returns the pointer create_instance stored on the effect, or NULL when the property set cannot
   be had. data starts as NULL, so it also stays NULL if propGetPointer fails without writing. */
static InstanceData* instance_data(OfxImageEffectHandle effect) {
  OfxPropertySetHandle set;
  void* data = NULL;
  if (effects->getPropertySet(effect, &set) != kOfxStatOK) return NULL;
  props->propGetPointer(set, kOfxPropInstanceData, 0, &data);
  return (InstanceData*)data;
}

/* Stores the pointer on the effect last, so instance_data cannot find a block whose counter or
   mutex is not yet set up. */
static OfxStatus create_instance(OfxImageEffectHandle effect) {
  OfxPropertySetHandle set;
  InstanceData* data = NULL;
  CHECK(memory->memoryAlloc(effect, sizeof(InstanceData), (void**)&data));
  data->rows_copied = 0;
  /* The 0 is the initial lock count: the mutex starts unlocked. */
  CHECK(threads->mutexCreate(&data->mutex, 0));
  CHECK(effects->getPropertySet(effect, &set));
  return props->propSetPointer(set, kOfxPropInstanceData, 0, data);
}

static OfxStatus destroy_instance(OfxImageEffectHandle effect) {
  InstanceData* data = instance_data(effect);
  if (!data) return kOfxStatErrBadHandle;
  /* The mutex goes first because its handle lives in the block freed next. The effect's property
     is not cleared, so instance_data must not be used on this effect afterwards. */
  CHECK(threads->mutexDestroy(data->mutex));
  return memory->memoryFree(data);
}

/* Looks a parameter up by name on the instance. param_props may be NULL when only the value is
   wanted, as in render. */
static OfxStatus param_handle(OfxImageEffectHandle effect, const char* name, OfxParamHandle* param,
                              OfxPropertySetHandle* param_props) {
  OfxParamSetHandle set;
  CHECK(effects->getParamSet(effect, &set));
  return params->paramGetHandle(set, name, param, param_props);
}

/* "reset" puts gain back inside an edit block, drops its keys and rebuilds the quality
   options; "report" sends one message of each kind. */
static OfxStatus instance_changed(OfxImageEffectHandle effect, OfxPropertySetHandle in_args) {
  char* name = NULL;
  char* reason = NULL;
  OfxParamSetHandle set;
  OfxParamHandle param;
  OfxPropertySetHandle p;
  CHECK(props->propGetString(in_args, kOfxPropName, 0, &name));
  CHECK(props->propGetString(in_args, kOfxPropChangeReason, 0, &reason));
  /* Changes with another reason, such as those the plug-in makes itself through paramSetValue, are
     accepted and ignored. */
  if (strcmp(reason, kOfxChangeUserEdited) != 0) return kOfxStatOK;
  if (strcmp(name, "report") == 0) {
    CHECK(messages->message(effect, kOfxMessageError, "report", "%s", "reported error"));
    CHECK(messages2->setPersistentMessage(effect, kOfxMessageWarning, "persist", "%s", "persistent"));
    return messages2->clearPersistentMessage(effect);
  }
  if (strcmp(name, "reset") != 0) return kOfxStatOK;
  CHECK(effects->getParamSet(effect, &set));
  /* The changes up to paramEditEnd form one undo step for the user. */
  CHECK(params->paramEditBegin(set, "reset"));
  CHECK(param_handle(effect, "gain", &param, &p));
  CHECK(params->paramDeleteAllKeys(param));
  /* paramSetValue is variadic, so the argument must have the parameter's exact type: a plain 1
     would travel as an int and be misread as a double. */
  CHECK(params->paramSetValue(param, 1.0));
  CHECK(param_handle(effect, "quality", &param, &p));
  /* Both lists are emptied before index 0 is written; otherwise the old entries at index 1,
     "normal" and "High - slow", would remain. */
  CHECK(props->propReset(p, kOfxParamPropChoiceOption));
  CHECK(props->propReset(p, kOfxParamPropChoiceEnum));
  CHECK(props->propSetString(p, kOfxParamPropChoiceEnum, 0, "draft"));
  CHECK(props->propSetString(p, kOfxParamPropChoiceOption, 0, "draft"));
  /* Replaces the label written just before at the same index, so the user sees "Draft" while the
     stored value is "draft". */
  CHECK(props->propSetString(p, kOfxParamPropChoiceOption, 0, "Draft"));
  /* Set after the list is rebuilt, since a former value such as "half" is no longer among the
     entries. */
  CHECK(params->paramSetValue(param, "draft"));
  CHECK(param_handle(effect, "note", &param, &p));
  CHECK(props->propSetInt(p, kOfxParamPropSecret, 0, 0));
  return params->paramEditEnd(set);
}

/* What the threads of one render share. It lives on the stack of copy_images, which works because
   multiThread returns only after all its threads have finished. */
typedef struct CopyJob {
  const char* source;
  char* output;
  int source_row_bytes;
  int output_row_bytes;
  int rows;
  int row_bytes;
  InstanceData* data;
} CopyJob;

/* Copies one slice of the rows. A slice ends where the next begins, by the same formula, so no row
   is missed or copied twice: 10 rows over 4 threads give 0-2, 2-5, 5-7 and 7-10, the end excluded.
   With more threads than rows some slices are empty. */
static void copy_rows(unsigned int index, unsigned int count, void* argument) {
  CopyJob* job = (CopyJob*)argument;
  int first = job->rows * (int)index / (int)count;
  int last = job->rows * (int)(index + 1) / (int)count;
  int row;
  for (row = first; row < last; ++row) {
    /* row is widened before the multiplication, so the offset into a large image does not overflow
       an int. */
    memcpy(job->output + (size_t)row * job->output_row_bytes, job->source + (size_t)row * job->source_row_bytes,
           (size_t)job->row_bytes);
  }
  threads->mutexLock(job->data->mutex);
  /* Added once per slice, not per row, so the threads seldom wait for each other. */
  job->data->rows_copied += last - first;
  threads->mutexUnLock(job->data->mutex);
}

/* Fetches a clip's image at a time; the NULL region leaves the area to the host. On success the
   caller owns the image and must hand it to clipReleaseImage. */
static OfxStatus image_of(OfxImageEffectHandle effect, const char* clip_name, OfxTime time,
                          OfxPropertySetHandle* image) {
  OfxImageClipHandle clip;
  CHECK(effects->clipGetHandle(effect, clip_name, &clip, NULL));
  return effects->clipGetImage(clip, time, NULL, image);
}

static OfxStatus copy_images(OfxImageEffectHandle effect, OfxPropertySetHandle in_args, OfxPropertySetHandle source,
                             OfxPropertySetHandle output) {
  int source_bounds[4], output_bounds[4], enabled = 0;
  int source_row_bytes = 0, output_row_bytes = 0;
  void* source_data = NULL;
  void* output_data = NULL;
  void* queue = NULL;
  char* depth = NULL;
  CHECK(props->propGetIntN(source, kOfxImagePropBounds, 4, source_bounds));
  CHECK(props->propGetIntN(output, kOfxImagePropBounds, 4, output_bounds));
  CHECK(props->propGetInt(source, kOfxImagePropRowBytes, 0, &source_row_bytes));
  CHECK(props->propGetInt(output, kOfxImagePropRowBytes, 0, &output_row_bytes));
  CHECK(props->propGetPointer(source, kOfxImagePropData, 0, &source_data));
  CHECK(props->propGetPointer(output, kOfxImagePropData, 0, &output_data));
  CHECK(props->propGetString(output, kOfxImageEffectPropPixelDepth, 0, &depth));
  /* Equal bounds and equal row lengths let both branches copy whole rows, padding included,
     without converting anything. */
  if (strcmp(depth, kOfxBitDepthFloat) != 0 || memcmp(source_bounds, output_bounds, sizeof source_bounds) != 0 ||
      source_row_bytes != output_row_bytes) {
    return kOfxStatErrImageFormat;
  }
  CHECK(props->propGetInt(in_args, kOfxImageEffectPropOpenCLEnabled, 0, &enabled));
  CHECK(props->propGetPointer(in_args, kOfxImageEffectPropOpenCLCommandQueue, 0, &queue));
  if (enabled) {
    /* Bounds are x1, y1, x2, y2. For 0, 0, 1920, 1080 with unpadded float RGBA, a row is 1920 * 16
       = 30720 bytes and the copy 30720 * 1080 = 33177600. */
    size_t bytes = (size_t)source_row_bytes * (size_t)(source_bounds[3] - source_bounds[1]);
    /* With OpenCL enabled the data pointers are cl_mem handles, not addresses. The copy is only
       enqueued: CL_SUCCESS means it was accepted, not that it has finished. */
    return clEnqueueCopyBuffer((cl_command_queue)queue, (cl_mem)source_data, (cl_mem)output_data, 0, 0, bytes, 0,
                               NULL, NULL) == CL_SUCCESS
               ? kOfxStatOK
               : kOfxStatFailed;
  } else {
    CopyJob job;
    OfxImageMemoryHandle scratch;
    void* scratch_data = NULL;
    unsigned int cpus = 0;
    job.source = (const char*)source_data;
    job.output = (char*)output_data;
    job.source_row_bytes = source_row_bytes;
    job.output_row_bytes = output_row_bytes;
    job.rows = source_bounds[3] - source_bounds[1];
    job.row_bytes = source_row_bytes;
    job.data = instance_data(effect);
    /* This block takes no part in the copy. It is allocated, locked, unlocked and freed in that
       order, and a failure of any step fails the render. */
    CHECK(effects->imageMemoryAlloc(effect, (size_t)source_row_bytes, &scratch));
    CHECK(effects->imageMemoryLock(scratch, &scratch_data));
    CHECK(effects->imageMemoryUnlock(scratch));
    CHECK(effects->imageMemoryFree(scratch));
    CHECK(threads->multiThreadNumCPUs(&cpus));
    /* At least one thread is asked for, even when the host reports no CPU, since copy_rows divides
       by the thread count. */
    return threads->multiThread(copy_rows, cpus > 0 ? cpus : 1, &job);
  }
}

static OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle in_args) {
  OfxTime time = 0;
  OfxPropertySetHandle source = NULL;
  OfxPropertySetHandle output = NULL;
  OfxParamHandle gain;
  double gain_value = 0;
  OfxStatus status;
  CHECK(props->propGetDouble(in_args, kOfxPropTime, 0, &time));
  CHECK(param_handle(effect, "gain", &gain, NULL));
  /* The value goes no further and the pixels are copied unscaled, but a host that cannot evaluate
     the parameter fails the render. */
  CHECK(params->paramGetValueAtTime(gain, time, &gain_value));
  status = image_of(effect, kOfxImageEffectSimpleSourceClipName, time, &source);
  if (status != kOfxStatOK) return status;
  status = image_of(effect, kOfxImageEffectOutputClipName, time, &output);
  /* From here on the source image is held, so a failure must not return early: the output is
     released if it was fetched, the source in either case, and the first error is what the host
     gets. */
  if (status == kOfxStatOK) {
    status = copy_images(effect, in_args, source, output);
    effects->clipReleaseImage(output);
  }
  effects->clipReleaseImage(source);
  return status;
}

/* The overlay: pen down opens an edit block, motion moves "center" to the pen position
   normalised by the project size, pen up closes the block; focus changes ask for a redraw. */
static OfxStatus overlay_main(const char* action, const void* handle, OfxPropertySetHandle in_args,
                              OfxPropertySetHandle out_args) {
  /* Here the handle is the interact's, unlike in main_entry; the effect is reached through the
     interact's properties. */
  OfxInteractHandle interact = (OfxInteractHandle)handle;
  OfxPropertySetHandle interact_props;
  OfxImageEffectHandle effect = NULL;
  OfxPropertySetHandle effect_props;
  OfxParamSetHandle set;
  OfxParamHandle center;
  double pen[2], size[2];
  (void)out_args;
  /* Answered before anything is looked up, because describing the overlay happens before it has an
     effect instance. */
  if (strcmp(action, kOfxActionDescribe) == 0) return kOfxStatOK;
  CHECK(interacts->interactGetPropertySet(interact, &interact_props));
  CHECK(props->propGetPointer(interact_props, kOfxPropEffectInstance, 0, (void**)&effect));
  if (strcmp(action, kOfxActionCreateInstance) == 0 || strcmp(action, kOfxActionDestroyInstance) == 0) {
    return kOfxStatOK;
  }
  if (strcmp(action, kOfxInteractActionGainFocus) == 0 || strcmp(action, kOfxInteractActionLoseFocus) == 0) {
    return interacts->interactRedraw(interact);
  }
  if (strcmp(action, kOfxInteractActionDraw) == 0) {
    CHECK(interacts->interactSwapBuffers(interact));
    /* The default reply tells the host that the overlay did not take the action for itself. */
    return kOfxStatReplyDefault;
  }
  CHECK(effects->getParamSet(effect, &set));
  if (strcmp(action, kOfxInteractActionPenDown) == 0) return params->paramEditBegin(set, "centerInteraction");
  if (strcmp(action, kOfxInteractActionPenUp) == 0) return params->paramEditEnd(set);
  if (strcmp(action, kOfxInteractActionPenMotion) != 0) return kOfxStatReplyDefault;
  CHECK(props->propGetDoubleN(in_args, kOfxInteractPropPenPosition, 2, pen));
  CHECK(effects->getPropertySet(effect, &effect_props));
  CHECK(props->propGetDoubleN(effect_props, kOfxImageEffectPropProjectSize, 2, size));
  CHECK(param_handle(effect, "center", &center, NULL));
  /* With the pen at 960, 270 in a 1920 x 1080 project, center becomes 0.5, 0.25. Both components
     go in one variadic call and must be doubles. */
  return params->paramSetValue(center, pen[0] / size[0], pen[1] / size[1]);
}

/* Sends each action to its function. The handle is an effect only for the actions that pass it on;
   load and unload ignore it. An action not listed gets the default reply, so the host applies its
   own behaviour. */
static OfxStatus main_entry(const char* action, const void* handle, OfxPropertySetHandle in_args,
                            OfxPropertySetHandle out_args) {
  OfxImageEffectHandle effect = (OfxImageEffectHandle)handle;
  (void)out_args;
  if (strcmp(action, kOfxActionLoad) == 0) return load();
  if (strcmp(action, kOfxActionUnload) == 0) return kOfxStatOK;
  if (strcmp(action, kOfxActionDescribe) == 0) return describe(effect);
  if (strcmp(action, kOfxImageEffectActionDescribeInContext) == 0) return describe_in_context(effect);
  if (strcmp(action, kOfxActionCreateInstance) == 0) return create_instance(effect);
  if (strcmp(action, kOfxActionDestroyInstance) == 0) return destroy_instance(effect);
  if (strcmp(action, kOfxActionInstanceChanged) == 0) return instance_changed(effect, in_args);
  if (strcmp(action, kOfxImageEffectActionRender) == 0) return render(effect, in_args);
  return kOfxStatReplyDefault;
}

/* The 1, 2 are the major and minor version and agree with the version that describe reports. The
   struct is static because the host keeps using it through the pointer from OfxGetPlugin. */
static OfxPlugin plugin = {kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion, "org.vantrell.test.copy",
                           1, 2, set_host, main_entry};

OfxExport int OfxGetNumberOfPlugins(void) { return 1; }

/* Only index 0 exists, matching the count of 1 above; any other index gives NULL. */
OfxExport OfxPlugin* OfxGetPlugin(int nth) { return nth == 0 ? &plugin : NULL; }
