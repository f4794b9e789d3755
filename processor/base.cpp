#include "processor/base.h"

namespace vantrell::processor {

Base::Base(QueueHandle command_queue, const State& state, Texture source, Texture destination,
           bool wait_until_completed, std::string library_path)
    : Filter(command_queue, std::move(source), std::move(destination), wait_until_completed,
             std::move(library_path)) {
  set_name("Base Filter");
}

void Base::update(const State&) {}

}  // namespace vantrell::processor
