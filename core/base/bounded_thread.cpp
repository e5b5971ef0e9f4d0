/*
 * Gives a heap copy of the task to a new thread and waits a bounded time, so a task that outlasts
 * the wait does not depend on the caller's frame.
 */
#include "base/bounded_thread.h"

#include <windows.h>

#include <memory>

#include "base/unique_resource.h"

namespace Utils {
namespace {

DWORD WINAPI RunTask(void* parameter) {
  std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(parameter));
  (*task)();
  return 0;
}

}  // namespace

bool RunOnThreadWithin(std::function<void()> task, unsigned long boundMs) {
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  UniqueHandle thread(::CreateThread(nullptr, 0, RunTask, owned.get(), 0, nullptr));
  // Here owned still holds the task and frees it.
  if (!thread) return false;
  owned.release();  // the thread's now
  return ::WaitForSingleObject(thread.get(), boundMs) == WAIT_OBJECT_0;
}

}  // namespace Utils
