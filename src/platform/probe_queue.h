// The online probe without a wait on the event thread. Probes asked are run one after the other
// on a thread of the queue's own (a probe asked while another runs waits its turn), and their
// answers are handed to the event thread in the order asked, by `deliver` once a frame.
//
// Off the thread (the default, and every headless run) a probe runs at once on the calling
// thread and its answer is given before `ask` returns, as a plain blocking probe.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/services.h"

namespace korva {

class ProbeQueue {
 public:
  using Done = std::function<void(bool online, const std::string& errorText)>;

  ProbeQueue() = default;
  // A probe still running is left to end on its own; its answer is not delivered.
  ~ProbeQueue();
  ProbeQueue(const ProbeQueue&) = delete;
  ProbeQueue& operator=(const ProbeQueue&) = delete;

  // Whether the probes run on the queue's thread (set before the first probe is asked).
  void setOffThread(bool on) { offThread_ = on; }
  bool offThread() const { return offThread_; }

  // Probes with `prober` (none: offline, "no content service is configured") and gives the
  // answer to `done` on the event thread.
  void ask(std::shared_ptr<Prober> prober, Done done);
  // Gives the answers that have arrived to their callers, oldest first (event thread).
  void deliver();
  // Probes asked whose answer has not been delivered.
  std::size_t pending() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  bool offThread_ = false;
};

}  // namespace korva
