// Background threads (picture decoding, document parsing, page layout) run below the event
// thread: on a phone's few cores a frame's work must not wait for them.
#pragma once

namespace korva {

// Lowers the calling thread's scheduling priority by a few nice steps; where the system has no
// per-thread priority it does nothing.
void runBelowEventThread();

}  // namespace korva
