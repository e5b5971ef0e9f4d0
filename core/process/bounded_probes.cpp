#include "process/bounded_probes.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "base/unique_resource.h"

namespace Utils {
namespace {

// How often the caller looks at its worker's progress.
constexpr unsigned long kMaxPollMs = 25;
// Probes wait in the system, not on the stack: a small one is plenty.
constexpr SIZE_T kWorkerStackBytes = 256 * 1024;

// What a worker and its caller share. The worker keeps it alive for as long
// as it runs, so a worker that was given up never touches freed memory.
struct WorkerState {
  WorkerState(Probe p, size_t first, size_t end) : probe(std::move(p)), begin(first), count(end) {}

  const Probe probe;
  const size_t begin;
  const size_t count;
  // The question being asked now; count once the worker is done.
  std::atomic<size_t> position{0};
  std::atomic<bool> abandoned{false};
  // Guards answers against the caller taking them while the worker adds one.
  std::mutex mutex;
  std::vector<CProbeAnswer> answers;
};

DWORD WINAPI RunWorker(void* parameter) {
  std::unique_ptr<std::shared_ptr<WorkerState>> owned(
      static_cast<std::shared_ptr<WorkerState>*>(parameter));
  WorkerState& state = **owned;
  for (size_t i = state.begin; i < state.count; ++i) {
    state.position.store(i);
    if (state.abandoned.load()) return 0;
    std::wstring text;
    if (!state.probe(i, text)) continue;
    std::lock_guard<std::mutex> hold(state.mutex);
    if (state.abandoned.load()) return 0;  // given up while it waited: the caller went on
    state.answers.push_back(CProbeAnswer{i, std::move(text)});
  }
  state.position.store(state.count);
  return 0;
}

// Takes the worker's answers and tells it that nobody wants more.
std::vector<CProbeAnswer> GiveUp(WorkerState& state) {
  std::lock_guard<std::mutex> hold(state.mutex);
  state.abandoned.store(true);
  return std::move(state.answers);
}

void Append(std::vector<CProbeAnswer>& to, std::vector<CProbeAnswer> from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

CProbeRun RunBoundedProbes(size_t count, const Probe& probe, unsigned long boundMs,
                           const CancelGate* cancel) {
  CProbeRun run;
  const DWORD pollMs = std::max<unsigned long>(1, std::min(kMaxPollMs, boundMs / 4));
  size_t next = 0;
  while (next < count) {
    if (cancel != nullptr && cancel->cancelled()) {
      run.complete = false;
      break;
    }
    auto state = std::make_shared<WorkerState>(probe, next, count);
    state->position.store(next);
    auto parameter = std::make_unique<std::shared_ptr<WorkerState>>(state);
    UniqueHandle worker(::CreateThread(nullptr, kWorkerStackBytes, RunWorker, parameter.get(),
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!worker) {
      run.complete = false;
      break;
    }
    parameter.release();  // the worker's now

    size_t watched = next;
    ULONGLONG since = ::GetTickCount64();
    for (;;) {
      if (::WaitForSingleObject(worker.get(), pollMs) == WAIT_OBJECT_0) {
        Append(run.answers, GiveUp(*state));
        next = count;
        break;
      }
      if (cancel != nullptr && cancel->cancelled()) {
        Append(run.answers, GiveUp(*state));
        run.complete = false;
        next = count;
        break;
      }
      const size_t position = state->position.load();
      const ULONGLONG now = ::GetTickCount64();
      if (position != watched) {
        watched = position;
        since = now;
        continue;
      }
      if (position >= count) continue;  // done, and only its exit is slow
      if (now - since >= boundMs) {
        // Stuck on this question: leave it to its worker and go on without both.
        Append(run.answers, GiveUp(*state));
        ++run.abandoned;
        next = position + 1;
        break;
      }
    }
  }
  return run;
}

}  // namespace Utils
