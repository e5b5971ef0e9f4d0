// Running a task on a thread of its own and waiting for it at most a bound.
#pragma once

#include <functional>

namespace Utils {

// Starts task on a new thread and waits at most boundMs for it. True when it
// finished in time. False when the thread could not be started or is still
// running: it is then left to run to its end (threads are never terminated
// from outside, since a thread ended inside the heap or the loader keeps
// their locks for ever), so whatever the task touches must be owned by the
// task itself (shared pointers) and the caller should cancel it
// (cancel_gate.h).
bool RunOnThreadWithin(std::function<void()> task, unsigned long boundMs);

}  // namespace Utils
