// What the threads of one 7z extraction share: the first failure (which
// stops every thread), the items completed and not yet reported, the decoder
// memory in use, and how many workers still run. Every member is safe to call
// from any thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <7zTypes.h>
}

// What a stopped thread's decoder and sink return: not a failure of its own.
constexpr SRes kExtractionStopped = SZ_ERROR_PROGRESS;
// The result of an output file that could not be created, written or closed.
constexpr SRes kOutputFileFailed = SZ_ERROR_FAIL;

class SzExtractionState {
 public:
  // memoryBudget: the decoder memory of blocks decoded at once; workers: the
  // threads that will call WorkerEnded.
  SzExtractionState(uint64_t memoryBudget, int workers)
      : m_budget(memoryBudget), m_running(workers) {}

  // Records the first failure and stops every thread; later ones are dropped.
  // text is reported before the result's own text (may be empty);
  // systemError is the system error of the failed call (an archive read, an
  // output file's creation, write or close), read on the thread that made it.
  void Fail(SRes result, std::string text = {}, DWORD systemError = 0);
  bool Stopped() const { return m_stopped.load(std::memory_order_acquire); }
  SRes Result() const;
  std::string FailureText() const;
  DWORD SystemError() const;

  // An item's file is complete and checked: it is reported next.
  void ItemDone(uint32_t item);
  // Waits until items are done or every worker has ended; moves the done
  // items into items. False once every worker has ended and nothing is left.
  bool WaitForItems(std::vector<uint32_t>& items);
  void WorkerEnded();

  // Waits until bytes of decoder memory fit the budget (a block that alone
  // is over it runs when nothing else does). False when stopped meanwhile.
  bool ReserveMemory(uint64_t bytes);
  void ReleaseMemory(uint64_t bytes);

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::atomic<bool> m_stopped{false};
  SRes m_result = SZ_OK;
  std::string m_failureText;
  DWORD m_systemError = 0;
  std::vector<uint32_t> m_done;
  const uint64_t m_budget;
  uint64_t m_memoryInUse = 0;
  int m_running;
};
