// Device memory at the end of a render on the host's queue: a releasing pool (forced on PoCL)
// gives every object back, so the host context's reference count is where it was before the
// frame; a keeping pool reuses its objects from frame to frame.
#include <CL/cl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "gpu/backend.h"
#include "kernels/print_table_cache.h"
#include "src/platforms/opencl/opencl_backend.h"
#include "tests/ofx/render/render_plugin.h"
#include "tests/support/env_scope.h"
#include "tools/ofxhost/opencl_queue.h"

namespace vantrell::ofx::testing {
namespace {

using ofxhost::ImageMode;

struct Counts {
  cl_uint context_references = 0;
  std::uint64_t allocations = 0;
  std::size_t kept = 0;
};

class DeviceMemoryTest : public RenderTest {
 protected:
  // Renders the chain (grain, halation, bloom, weave and breath on) twice on the host's
  // queue in the pool mode; the counts after each. The first frame builds the program for
  // the host's context. Each frame's breath makes print tables of its own, which the print
  // table cache keeps and drops again, so it is emptied before each count.
  std::pair<Counts, Counts> two_frames(const std::string& mode) {
    const vantrell::testing::EnvScope setting("VANTRELL_OPENCL_POOL", mode);
    frame().enabled = true;
    create();
    EXPECT_EQ(render(ImageMode::OpenClQueue), kOfxStatOK);
    impl::print_table_cache::instance().clear();
    const Counts first = counts();
    EXPECT_EQ(render(ImageMode::OpenClQueue), kOfxStatOK);
    impl::print_table_cache::instance().clear();
    EXPECT_TRUE(host.messages().empty());
    return {first, counts()};
  }

  Counts counts() {
    ofxhost::OpenClQueue* queue = *host.opencl();
    cl_uint references = 0;
    EXPECT_EQ(clGetContextInfo(static_cast<cl_context>(queue->context()), CL_CONTEXT_REFERENCE_COUNT,
                               sizeof references, &references, nullptr),
              CL_SUCCESS);
    const auto pool = dynamic_cast<opencl::OpenCLBackend&>(backend()).pool(queue->queue());
    return {references, pool->system_allocations(), pool->kept_objects()};
  }
};

TEST_F(DeviceMemoryTest, AReleasingPoolGivesEveryObjectAndTheHostContextBack) {
  const auto [first, second] = two_frames("release");
  EXPECT_EQ(first.kept, 0u);
  EXPECT_EQ(second.kept, 0u);
  EXPECT_EQ(second.context_references, first.context_references);
  EXPECT_GT(second.allocations, first.allocations);  // every frame allocates anew
}

TEST_F(DeviceMemoryTest, AKeepingPoolReusesItsObjectsFromFrameToFrame) {
  const auto [first, second] = two_frames("keep");
  EXPECT_GT(first.kept, 0u);
  EXPECT_EQ(second.kept, first.kept);
  EXPECT_EQ(second.context_references, first.context_references);
  EXPECT_EQ(second.allocations, first.allocations);
}

}  // namespace
}  // namespace vantrell::ofx::testing
