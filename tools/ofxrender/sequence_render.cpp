/*
 * Renders a run of frames one after another on the calling thread and overlaps the file work
 * around it, using futures held in two queues. Each pass tops up the read queue, waits for the
 * read at its front, renders that frame and queues either a write or a ready-made error text.
 * Settling the write queue from the front reports failures in frame order. When the frames' paths
 * depend on each other, both limits drop to zero and the steps run strictly in turn.
 */
#include "tools/ofxrender/sequence_render.h"

#include <cmath>
#include <deque>
#include <future>
#include <memory>
#include <set>

#include "tools/ofxrender/image_io.h"
#include "tools/ofxrender/render_job.h"

namespace vantrell::ofxrender {

namespace {

// Frames read ahead of the one rendering, and frames still being written while the next
// renders: each holds one float RGBA frame.
constexpr size_t kReadsAhead = 2;
constexpr size_t kWritesInFlight = 2;

// True when no frame writes a file that a later frame reads or another frame writes.
bool files_independent(const std::vector<Frame>& frames) {
  std::set<std::string> written;
  for (const Frame& frame : frames) {
    // The input is tested before the frame's own output goes in, so a frame that overwrites its
    // own input still counts as independent.
    if (written.contains(frame.input) || !written.insert(frame.output).second) return false;
  }
  return true;
}

// The error text of a frame's output, empty once written.
using Written = std::future<std::string>;

// Deferred, so no thread starts: the text just takes the frame's place in the write queue and
// comes out at get().
Written known_failure(std::string text) {
  return std::async(std::launch::deferred, [text = std::move(text)] { return text; });
}

Written write_in_background(const std::string& path, cv::Mat pixels) {
  return std::async(std::launch::async, [path, pixels = std::move(pixels)] {
    auto written = write_file(path, pixels);
    return written ? std::string() : written.error();
  });
}

}  // namespace

int fail(std::ostream& err, const std::string& text) {
  err << "vantrell-ofxrender: " << text << "\n";
  return 1;
}

std::vector<Frame> sequence_frames(const std::string& input, const std::string& output,
                                   const std::vector<double>& times) {
  std::vector<Frame> frames;
  for (double time : times) {
    // Halves round away from zero, so times 1.5 and 2 both name frame 2; sharing an output file
    // then rules out overlap.
    const long frame = std::lround(time);
    frames.push_back(Frame{time, frame_path(input, frame), frame_path(output, frame)});
  }
  return frames;
}

SequenceResult render_sequence(ofxhost::Instance& instance, const std::vector<Frame>& frames,
                               ofxhost::ImageMode mode, std::ostream& err) {
  const bool overlap = files_independent(frames);
  const size_t reads_ahead = overlap ? kReadsAhead : 0;
  const size_t writes_in_flight = overlap ? kWritesInFlight : 0;
  SequenceResult result;
  std::deque<Written> writes;
  auto settle_writes = [&](size_t keep) {
    for (; writes.size() > keep; writes.pop_front()) {
      if (const std::string error = writes.front().get(); !error.empty()) result.code = fail(err, error);
    }
  };
  std::deque<std::future<nonstd::expected<ofxhost::HostImage, std::string>>> reads;
  size_t next_read = 0;
  for (const Frame& frame : frames) {
    // The `<=` counts the current frame too: up to three queued reads with a limit of 2, one with
    // a limit of 0.
    for (; next_read < frames.size() && reads.size() <= reads_ahead; ++next_read) {
      reads.push_back(std::async(std::launch::async, read_image, frames[next_read].input));
    }
    auto image = reads.front().get();
    reads.pop_front();
    if (!image) {
      // Earlier writes settle first so their failures print before this one. Reads still queued
      // are waited for when their futures are destroyed.
      settle_writes(0);
      fail(err, image.error());
      return SequenceResult{1, true};
    }
    instance.set_project_size(image->width(), image->height());
    instance.clip(kOfxImageEffectSimpleSourceClipName)->set_image(std::make_shared<ofxhost::HostImage>(std::move(*image)));
    const OfxStatus status = instance.render(ofxhost::RenderRequest{frame.time, std::nullopt, mode});
    if (status != kOfxStatOK) {
      writes.push_back(known_failure("render of " + frame.input + " failed with status " + std::to_string(status)));
    } else if (auto pixels = file_pixels(frame.output, *instance.output()); !pixels) {
      writes.push_back(known_failure(pixels.error()));
    } else {
      writes.push_back(write_in_background(frame.output, std::move(*pixels)));
    }
    settle_writes(writes_in_flight);
  }
  settle_writes(0);
  return result;
}

}  // namespace vantrell::ofxrender
