#include "platform/thread_priority.h"

#include <cerrno>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace korva {

namespace {
// Ten nice steps: the scheduler then gives the event thread about nine tenths of a core that
// both want, and the background thread all of a core that the event thread leaves idle.
constexpr int kNiceSteps = 10;
}  // namespace

void runBelowEventThread() {
#ifdef __linux__
  // On Linux a nice value belongs to a thread, named by its thread id.
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  int current = ::getpriority(PRIO_PROCESS, tid);
  if (current == -1 && errno != 0) return;
  ::setpriority(PRIO_PROCESS, tid, current + kNiceSteps);  // a refusal leaves it as it was
#endif
}

}  // namespace korva
