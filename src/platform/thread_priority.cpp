#include "platform/thread_priority.h"

#include <atomic>
#include <cerrno>
#include <thread>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace korva {

namespace {
// Ten nice steps: the scheduler then gives the event thread about nine tenths of a core that
// both want, and the background thread all of a core that the event thread leaves idle.
constexpr int kNiceSteps = 10;
std::atomic<bool> gBelow{false};
}  // namespace

void setBackgroundBelowEventThread(bool below) {
  gBelow = below;
}

void runBelowEventThread() {
  if (!gBelow) return;
#ifdef __linux__
  // On Linux a nice value belongs to a thread, named by its thread id.
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  int current = ::getpriority(PRIO_PROCESS, tid);
  if (current == -1 && errno != 0) return;
  ::setpriority(PRIO_PROCESS, tid, current + kNiceSteps);  // a refusal leaves it as it was
#endif
}

int usableCores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace korva
