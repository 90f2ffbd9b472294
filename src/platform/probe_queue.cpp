#include "platform/probe_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/thread_priority.h"

namespace korva {

namespace {
bool probeWith(Prober* prober, std::string& errorText) {
  if (!prober) {
    errorText = "no content service is configured";
    return false;
  }
  return prober->probe(errorText);
}
}  // namespace

// What the event thread and the probing thread share; the thread holds it too, so that a probe
// still running when the queue goes ends on its own.
struct ProbeQueue::Shared {
  struct Answer {
    bool online = false;
    std::string errorText;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::shared_ptr<Prober>> asked;  // waiting for the thread
  std::deque<Answer> answered;                // waiting for deliver
  std::deque<Done> callers;                   // event thread only: one per probe not delivered
  bool stopping = false;
  bool running = false;  // the thread is in a probe
  std::thread thread;

  void run() {
    runBelowEventThread();
    std::unique_lock lock(mutex);
    while (true) {
      wake.wait(lock, [this] { return stopping || !asked.empty(); });
      if (stopping) return;
      std::shared_ptr<Prober> prober = std::move(asked.front());
      asked.pop_front();
      running = true;
      lock.unlock();
      Answer a;
      a.online = probeWith(prober.get(), a.errorText);
      prober.reset();
      lock.lock();
      running = false;
      answered.push_back(std::move(a));
    }
  }
};

ProbeQueue::~ProbeQueue() {
  if (!shared_) return;
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->wake.notify_all();
  bool busy = shared_->running;
  lock.unlock();
  // A connect may wait seconds for its time-out: the thread ends on its own after it.
  if (busy)
    shared_->thread.detach();
  else
    shared_->thread.join();
}

void ProbeQueue::ask(std::shared_ptr<Prober> prober, Done done) {
  if (!offThread_) {
    std::string errorText;
    bool online = probeWith(prober.get(), errorText);
    if (done) done(online, errorText);
    return;
  }
  if (!shared_) {
    shared_ = std::make_shared<Shared>();
    shared_->thread = std::thread([s = shared_] { s->run(); });
  }
  shared_->callers.push_back(std::move(done));
  std::lock_guard lock(shared_->mutex);
  shared_->asked.push_back(std::move(prober));
  shared_->wake.notify_all();
}

void ProbeQueue::deliver() {
  if (!shared_ || shared_->callers.empty()) return;
  std::deque<Shared::Answer> answers;
  {
    std::lock_guard lock(shared_->mutex);
    answers.swap(shared_->answered);
  }
  for (auto& a : answers) {
    Done done = std::move(shared_->callers.front());
    shared_->callers.pop_front();
    if (done) done(a.online, a.errorText);
  }
}

std::size_t ProbeQueue::pending() const {
  return shared_ ? shared_->callers.size() : 0;
}

}  // namespace korva
