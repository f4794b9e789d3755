#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/ofxhost/plugin.h"

namespace vantrell::ofxrender {

// One render of a run: its time and the files it reads and writes.
struct Frame {
  double time = 0.0;
  std::string input;
  std::string output;
};

// The frames of the render times, their paths made from the patterns (see frame_path).
std::vector<Frame> sequence_frames(const std::string& input, const std::string& output,
                                   const std::vector<double>& times);

struct SequenceResult {
  int code = 0;
  // A frame could not be read: the frames after it were not rendered.
  bool stopped = false;
};

// Renders the frames in order on the calling thread, each from its input file into its
// output file, as one frame after the other would. While a frame renders, the next frames
// are read and the previous ones written on other threads (a few of each, so memory stays
// bounded), unless a frame writes a file that a later frame reads or another frame writes.
// Failures go to `err` in frame order; a render or write failure leaves code 1 and the run
// goes on, a read failure stops it once the frames before it are written.
SequenceResult render_sequence(ofxhost::Instance& instance, const std::vector<Frame>& frames,
                               ofxhost::ImageMode mode, std::ostream& err);

// Prints a failure of the run to `err`; returns the exit code 1.
int fail(std::ostream& err, const std::string& text);

}  // namespace vantrell::ofxrender
