#include "platform/sliced_work.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define KORVA_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVA_ASAN_FIBERS 1
#endif
#endif
#ifdef KORVA_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

namespace korva {
namespace {

// Event-thread state of the task that runs now (null outside every task).
SlicedTask* gCurrent = nullptr;
SlicedWork::Clock::time_point gDeadline;
SlicedWork::Clock::time_point gRunStart;  // when the current task last got the thread
int gNoPause = 0;
bool gFinishing = false;

// Thrown at the pause point of a cancelled task; caught where the task's stack begins.
struct Cancelled {};

// A task's stack: enough for a screen's builders with the font system's shaping below them.
// Only the pages a task touches become resident.
constexpr std::size_t kStackBytes = 1u << 20;

// Work of a task in one frame past which what it built is shown in the next frame instead.
constexpr std::chrono::microseconds kShowAfterWork{500};

}  // namespace

struct SlicedTask::Stack {
  void* base = nullptr;
  std::size_t size = 0;
  ucontext_t task{}, caller{};
  std::exception_ptr error;
  // The sanitizer's view of the stacks switched between.
  void* fakeStack = nullptr;
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;

  Stack() {
    long page = sysconf(_SC_PAGESIZE);
    size = kStackBytes;
    base =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (base == MAP_FAILED) throw std::bad_alloc();
    // A guard page below the stack turns an overflow into a fault instead of a silent overwrite.
    mprotect(base, static_cast<std::size_t>(page), PROT_NONE);
  }
  ~Stack() { munmap(base, size); }
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;
};

SlicedTask::SlicedTask(SlicedWork& work, std::function<void()> body)
    : work_(&work), body_(std::move(body)) {}

SlicedTask::~SlicedTask() {
  if (state_ == State::Paused) cancel();
}

void SlicedTask::switchIn() {
  SlicedTask* outer = gCurrent;
  gCurrent = this;
  // A task pauses only outside its own NoPause scopes: it starts or goes on with none open.
  int outerNoPause = std::exchange(gNoPause, 0);
  state_ = State::Running;
#ifdef KORVA_ASAN_FIBERS
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, stack_->base, stack_->size);
#endif
  swapcontext(&stack_->caller, &stack_->task);
#ifdef KORVA_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
  gNoPause = outerNoPause;
  gCurrent = outer;
}

void SlicedTask::switchOut() {
  state_ = State::Paused;
#ifdef KORVA_ASAN_FIBERS
  __sanitizer_start_switch_fiber(&stack_->fakeStack, stack_->callerBottom, stack_->callerSize);
#endif
  swapcontext(&stack_->task, &stack_->caller);
#ifdef KORVA_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(stack_->fakeStack, &stack_->callerBottom, &stack_->callerSize);
#endif
  state_ = State::Running;
}

void SlicedTask::entry(unsigned lo, unsigned hi) {
  auto* self = reinterpret_cast<SlicedTask*>(static_cast<std::uintptr_t>(lo) |
                                             (static_cast<std::uintptr_t>(hi) << 32));
  Stack& s = *self->stack_;
#ifdef KORVA_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(nullptr, &s.callerBottom, &s.callerSize);
#endif
  try {
    self->body_();
  } catch (const Cancelled&) {
  } catch (...) {
    s.error = std::current_exception();
  }
  self->body_ = nullptr;  // what the body holds goes now, on the task's own turn
  self->state_ = State::Done;
#ifdef KORVA_ASAN_FIBERS
  __sanitizer_start_switch_fiber(nullptr, s.callerBottom, s.callerSize);
#endif
  setcontext(&s.caller);
}

void SlicedTask::cancel() {
  if (state_ == State::Done) return;
  cancelled_ = true;
  // From inside, or a plain call still running: it stops at its next pause point, if any.
  if (gCurrent == this || !stack_) return;
  SlicedWork& work = *work_;
  auto keep = std::find_if(work.paused_.begin(), work.paused_.end(),
                           [this](const auto& t) { return t.get() == this; });
  std::shared_ptr<SlicedTask> self = keep != work.paused_.end() ? *keep : nullptr;
  work.forget(this);
  switchIn();  // unwinds from the pause point
  stack_.reset();
}

// --- SlicedWork ---------------------------------------------------------------------------------

SlicedWork::~SlicedWork() {
  cancelAll();
}

void SlicedWork::cancelAll() {
  auto tasks = paused_;
  for (auto& t : tasks) t->cancel();
}

std::shared_ptr<SlicedTask> SlicedWork::start(std::function<void()> body) {
  std::shared_ptr<SlicedTask> task(new SlicedTask(*this, std::move(body)));
  if (slice_.count() <= 0 || gCurrent) {
    // A plain call: no stack of its own, nothing left for later, no pause inside.
    NoPause whole;
    auto run = std::move(task->body_);
    task->state_ = SlicedTask::State::Running;
    struct Done {
      SlicedTask& t;
      ~Done() { t.state_ = SlicedTask::State::Done; }
    } done{*task};
    run();
    return task;
  }
  task->stack_ = std::make_unique<SlicedTask::Stack>();
  SlicedTask::Stack& s = *task->stack_;
  getcontext(&s.task);
  s.task.uc_stack.ss_sp = s.base;
  s.task.uc_stack.ss_size = s.size;
  s.task.uc_link = nullptr;
  auto p = reinterpret_cast<std::uintptr_t>(task.get());
  makecontext(&s.task, reinterpret_cast<void (*)()>(&SlicedTask::entry), 2,
              static_cast<unsigned>(p & 0xffffffffu), static_cast<unsigned>(p >> 32));
  run(task, frameStart_ + frameSlice_);
  return task;
}

void SlicedWork::run(const std::shared_ptr<SlicedTask>& task, Clock::time_point deadline) {
  gDeadline = deadline;
  gRunStart = Clock::now();
  task->switchIn();
  if (task->state_ == SlicedTask::State::Done) {
    forget(task.get());
    std::exception_ptr error = task->stack_->error;
    task->stack_.reset();
    if (error) std::rethrow_exception(error);
  } else {
    // A task that gave the frame back goes on in the next frame's resume(), not in this one's.
    task->notBefore_ = frame_ + 1;
    if (std::find(paused_.begin(), paused_.end(), task) == paused_.end()) paused_.push_back(task);
  }
}

void SlicedWork::resume() {
  if (paused_.empty()) return;
  // The frame's slice, or a quarter of one when the frame's other work spent it: a paused task
  // always gets on.
  const Clock::time_point deadline =
      std::max(frameStart_ + frameSlice_, Clock::now() + frameSlice_ / 4);
  auto tasks = paused_;  // a task may start or cancel others
  bool first = true;     // the oldest goes on by a step at least
  for (auto& t : tasks) {
    if (t->state_ != SlicedTask::State::Paused || t->notBefore_ > frame_) continue;
    if (!first && Clock::now() >= deadline) break;
    first = false;
    run(t, deadline);
  }
}

void SlicedWork::finishAll() {
  bool was = std::exchange(gFinishing, true);
  while (!paused_.empty()) {
    auto t = paused_.front();
    run(t, Clock::time_point::max());
  }
  gFinishing = was;
}

void SlicedWork::forget(const SlicedTask* task) {
  std::erase_if(paused_, [task](const auto& t) { return t.get() == task; });
}

void SlicedWork::mayPause() {
  SlicedTask* task = gCurrent;
  if (!task || gNoPause > 0) return;
  if (task->cancelled_) throw Cancelled{};
  if (gFinishing || SlicedWork::Clock::now() < gDeadline) return;
  task->switchOut();
  if (task->cancelled_) throw Cancelled{};
}

void SlicedWork::pauseForNextFrame(bool onlyAfterWork) {
  SlicedTask* task = gCurrent;
  if (!task || gNoPause > 0) return;
  if (task->cancelled_) throw Cancelled{};
  if (gFinishing || (onlyAfterWork && Clock::now() - gRunStart < kShowAfterWork)) return;
  task->switchOut();
  if (task->cancelled_) throw Cancelled{};
}

void SlicedWork::pauseBeforeShowing() {
  pauseForNextFrame(true);
}

void SlicedWork::pauseAfterShowing() {
  pauseForNextFrame(false);
}

SlicedWork::NoPause::NoPause() {
  ++gNoPause;
}
SlicedWork::NoPause::~NoPause() {
  --gNoPause;
}

}  // namespace korva
