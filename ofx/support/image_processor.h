#pragma once

#include "ofx/api/ofx_api.h"

namespace OFX {

class Image;
class ImageEffect;
struct RenderArguments;

namespace MultiThread {

// Work spread over the host's threads. multiThread returns after every thread finished;
// the first exception a thread raised is raised again there.
class Processor {
 public:
  virtual ~Processor() = default;
  virtual void multiThreadFunction(unsigned int threadIndex, unsigned int threadMax) = 0;
  // nThreads 0 asks the host for one thread per CPU.
  virtual void multiThread(unsigned int nThreads = 0);
};

}  // namespace MultiThread

// Renders one window of the destination image. process() runs the GPU path the render
// arguments enabled (CUDA, then OpenCL, then Metal), else the CPU path over the host's
// threads, between preProcess and postProcess. The paths a subclass leaves alone raise
// kOfxStatErrUnsupported.
class ImageProcessor : public MultiThread::Processor {
 public:
  explicit ImageProcessor(ImageEffect& effect) : _effect(effect) {}

  void setDstImg(Image* image) { _dstImg = image; }
  void setRenderWindow(const OfxRectI& window) { _renderWindow = window; }
  // The enabled flags, and each queue handle whose flag is set.
  void setGPURenderArgs(const RenderArguments& args);

  void multiThreadFunction(unsigned int threadIndex, unsigned int threadMax) override;
  virtual void preProcess() {}
  virtual void processImagesCUDA();
  virtual void processImagesOpenCL();
  virtual void processImagesMetal();
  virtual void multiThreadProcessImages(OfxRectI window);
  virtual void postProcess() {}
  virtual void process();

 protected:
  ImageEffect& _effect;
  Image* _dstImg = nullptr;
  OfxRectI _renderWindow{0, 0, 0, 0};
  bool _isEnabledOpenCLRender = false;
  bool _isEnabledCudaRender = false;
  bool _isEnabledMetalRender = false;
  void* _pOpenCLCmdQ = nullptr;
  void* _pCudaStream = nullptr;
  void* _pMetalCmdQ = nullptr;
};

}  // namespace OFX
