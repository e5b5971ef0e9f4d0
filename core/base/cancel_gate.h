// Lets a caller that stops waiting for a worker stop the worker's actions for
// good.
#pragma once

#include <atomic>
#include <mutex>

namespace Utils {

// Shared by a caller and a worker. Once Cancel() has returned, no action
// passed to RunUnlessCancelled starts any more, and none is still running:
// an action holds the gate while it runs, so it must be short and must never
// wait for the caller.
class CancelGate {
 public:
  void Cancel() {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_cancelled.store(true);
  }

  bool cancelled() const { return m_cancelled.load(); }

  // Runs action unless the gate was cancelled; whether it ran.
  template <typename Action>
  bool RunUnlessCancelled(Action&& action) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_cancelled.load()) return false;
    action();
    return true;
  }

 private:
  std::mutex m_mutex;
  std::atomic<bool> m_cancelled{false};
};

}  // namespace Utils
