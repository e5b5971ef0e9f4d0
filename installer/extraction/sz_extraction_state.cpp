/*
 * Passes results, stop requests and memory claims between threads under one mutex, with m_changed
 * waking both the reporting thread and workers waiting for memory. Finished items collect in
 * m_done until WaitForItems takes them. A worker's items must reach ItemDone before its
 * WorkerEnded, or the reporting loop could end without them.
 */
#include "extraction/sz_extraction_state.h"

#include <chrono>

void SzExtractionState::Fail(SRes result, std::string text, DWORD systemError) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_result != SZ_OK) return;
    m_result = result;
    m_failureText = std::move(text);
    m_systemError = systemError;
    // Set under the lock, so ReserveMemory cannot test Stopped, miss this change and then sleep
    // through the wake-up.
    m_stopped.store(true, std::memory_order_release);
  }
  m_changed.notify_all();
}

SRes SzExtractionState::Result() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_result;
}

std::string SzExtractionState::FailureText() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_failureText;
}

DWORD SzExtractionState::SystemError() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_systemError;
}

void SzExtractionState::ItemDone(uint32_t item) {
  // No wake-up per item: the reporting thread looks at least every
  // kReportInterval, and waking it for each of thousands of small files
  // would cost more than writing them.
  std::lock_guard<std::mutex> guard(m_lock);
  m_done.push_back(item);
}

bool SzExtractionState::WaitForItems(std::vector<uint32_t>& items) {
  constexpr std::chrono::milliseconds kReportInterval(20);
  items.clear();
  std::unique_lock<std::mutex> guard(m_lock);
  while (m_done.empty() && m_running != 0) m_changed.wait_for(guard, kReportInterval);
  items.swap(m_done);
  // Items left when the last worker ended still give true; the next call finds none and gives
  // false.
  return !items.empty() || m_running != 0;
}

void SzExtractionState::WorkerEnded() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    --m_running;
  }
  m_changed.notify_all();
}

bool SzExtractionState::ReserveMemory(uint64_t bytes) {
  std::unique_lock<std::mutex> guard(m_lock);
  m_changed.wait(guard, [&] {
    // With a budget of 100 and nothing in use, a block of 150 is let through; one of 10 then waits
    // until the 150 are released.
    return Stopped() || m_memoryInUse == 0 || m_memoryInUse + bytes <= m_budget;
  });
  if (Stopped()) return false;
  m_memoryInUse += bytes;
  return true;
}

void SzExtractionState::ReleaseMemory(uint64_t bytes) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_memoryInUse -= bytes;
  }
  m_changed.notify_all();
}
