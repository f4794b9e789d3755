/*
 * Parses the command line and runs the job; rejected arguments print the reason and usage and exit
 * with 2.
 */
#include <iostream>

#include "tools/ofxrender/render_job.h"

int main(int argc, char** argv) {
  auto options = vantrell::ofxrender::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::cerr << "vantrell-ofxrender: " << options.error() << "\n" << vantrell::ofxrender::kUsage;
    return 2;
  }
  return vantrell::ofxrender::run(*options, std::cout, std::cerr);
}
