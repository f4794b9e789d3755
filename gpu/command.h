#pragma once

#include "gpu/queue.h"

namespace vantrell {

// The base of every GPU operation: a command queue and the wait-until-completed flag.
class Command {
 public:
  Command(QueueHandle queue, bool wait_completed) : queue_(queue), wait_completed_(wait_completed) {}
  Command(const Command&) = default;
  Command& operator=(const Command&) = default;

  virtual void set_wait_completed(bool wait) { wait_completed_ = wait; }
  virtual bool get_wait_completed() const { return wait_completed_; }
  // The device's maximum size for a texture type (0 1D, 1 2D, 2 3D).
  virtual LaunchSize get_max_texture_size(int type) const;
  virtual ~Command() = default;

  QueueHandle get_command_queue() const { return queue_; }

 private:
  QueueHandle queue_;
  bool wait_completed_;
};

}  // namespace vantrell
