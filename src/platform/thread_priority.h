// Background threads (picture decoding) and the event thread. On a phone's few cores a frame's
// work must not wait for background work: in a window, background threads run below the event
// thread, and they leave a core to it.
#pragma once

namespace korva {

// Whether background threads that start from now on run below the event thread. A window sets
// it before its first thread starts; headless runs keep every thread equal.
void setBackgroundBelowEventThread(bool below);
// Lowers the calling thread's scheduling priority by a few nice steps when the setting above
// is on; where the system has no per-thread priority it does nothing.
void runBelowEventThread();
// The cores this process may run on (its CPU affinity where the system tells it), at least 1.
int usableCores();

}  // namespace korva
