/*
 * Splits CPU rendering of a window over the host's threads and picks between the CPU path and the
 * GPU paths. process() calls one GPU method directly, or goes through multiThread(), the host's
 * suite, runThread and multiThreadFunction() to reach multiThreadProcessImages() with a band of
 * rows. The destination image, window and GPU arguments are plain members shared by the threads,
 * so set them before process().
 */
#include "ofx/support/image_processor.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "common/log.h"
#include "ofx/support/exceptions.h"
#include "ofx/support/image_effect.h"
#include "ofx/support/suites.h"

namespace OFX {
namespace {

// What the host's threads share: the processor and the first exception one raised.
struct ThreadWork {
  MultiThread::Processor* processor;
  std::mutex mutex;
  std::exception_ptr failure;
};

// The host calls this through a C function pointer, so an exception is parked in the shared work
// instead of unwinding into the host.
void runThread(unsigned int threadIndex, unsigned int threadMax, void* argument) {
  auto* work = static_cast<ThreadWork*>(argument);
  try {
    work->processor->multiThreadFunction(threadIndex, threadMax);
  } catch (...) {
    std::lock_guard lock(work->mutex);
    // Later failures are dropped; the mutex keeps two failing threads from both finding the slot
    // empty.
    if (!work->failure) work->failure = std::current_exception();
  }
}

[[noreturn]] void notImplemented(const char* path) {
  vantrell::log(0, "%s not implemented", path);
  throw Exception::Suite(kOfxStatErrUnsupported);
}

}  // namespace

void MultiThread::Processor::multiThread(unsigned int nThreads) {
  const OfxMultiThreadSuiteV1& suite = Private::multiThreadSuite();
  if (nThreads == 0) checkStatus(suite.multiThreadNumCPUs(&nThreads));
  ThreadWork work{this, {}, nullptr};
  // The max keeps the count at 1 or more even if the host reports 0 CPUs. The work can live on
  // this stack frame because the suite call returns only when its threads are done, which also
  // lets failure be read without the lock.
  checkStatus(suite.multiThread(&runThread, std::max(nThreads, 1u), &work));
  if (work.failure) std::rethrow_exception(work.failure);
}

void ImageProcessor::setGPURenderArgs(const RenderArguments& args) {
  _isEnabledOpenCLRender = args.isEnabledOpenCLRender;
  _isEnabledCudaRender = args.isEnabledCudaRender;
  _isEnabledMetalRender = args.isEnabledMetalRender;
  // A handle whose flag is off is stored as null, which also clears one left from an earlier call.
  _pOpenCLCmdQ = args.isEnabledOpenCLRender ? args.pOpenCLCmdQ : nullptr;
  _pCudaStream = args.isEnabledCudaRender ? args.pCudaStream : nullptr;
  _pMetalCmdQ = args.isEnabledMetalRender ? args.pMetalCmdQ : nullptr;
}

// Thread i of n takes rows [y1 + h·i/n, y1 + h·(i+1)/n) of the window.
void ImageProcessor::multiThreadFunction(unsigned int threadIndex, unsigned int threadMax) {
  const long height = _renderWindow.y2 - _renderWindow.y1;
  if (threadMax == 0 || height <= 0) return;
  OfxRectI window = _renderWindow;
  // Each band ends where the next begins, so rows are neither skipped nor shared. With y1 = 0,
  // height 10 and 4 threads the bands are [0,2), [2,5), [5,7) and [7,10).
  window.y1 = _renderWindow.y1 + static_cast<int>(height * threadIndex / threadMax);
  window.y2 = _renderWindow.y1 + static_cast<int>(height * (threadIndex + 1) / threadMax);
  // With more threads than rows some bands are empty, and those threads do nothing.
  if (window.y2 > window.y1) multiThreadProcessImages(window);
}

void ImageProcessor::processImagesCUDA() { notImplemented("processImagesCUDA"); }
void ImageProcessor::processImagesOpenCL() { notImplemented("processImagesOpenCL"); }
void ImageProcessor::processImagesMetal() { notImplemented("processImagesMetal"); }
void ImageProcessor::multiThreadProcessImages(OfxRectI) { notImplemented("multiThreadProcessImages"); }

// Without a destination even preProcess is skipped. An exception from the chosen path leaves at
// once, so postProcess runs only after a path that returned.
void ImageProcessor::process() {
  if (_dstImg == nullptr) return;
  preProcess();
  if (_isEnabledCudaRender) {
    processImagesCUDA();
  } else if (_isEnabledOpenCLRender) {
    processImagesOpenCL();
  } else if (_isEnabledMetalRender) {
    processImagesMetal();
  } else {
    multiThread();
  }
  postProcess();
}

}  // namespace OFX
