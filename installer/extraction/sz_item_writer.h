// Writes the files of one decoder's items on a thread of its own, so that
// writing overlaps decoding. The decoder side hands over batches through
// Push, which waits while more than kQueueLimit bytes are queued; the writer
// creates each file at its first bytes and completes it (times, attributes)
// after its last. An item is reported done once its file is complete and its
// bytes are checked: at once for an item checked alone, otherwise when its
// block ends well. A block that fails, or a stop, deletes the file being
// written and the block's files still waiting for their check.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_resource.h"
#include "extraction/sz_extraction_plan.h"
#include "extraction/sz_extraction_state.h"
#include "extraction/sz_item_file.h"

// A run of bytes of one item inside a batch.
struct SzWriteSegment {
  uint32_t item = 0;
  bool first = false;  // the file is created before these bytes are written
  bool last = false;   // the file is complete after them
  size_t offset = 0;   // into the batch's data
  size_t size = 0;
};

// Items' bytes handed over together: many small files, or a piece of a large
// one, in one hand-over, so that the threads meet rarely.
struct SzWriteBatch {
  std::vector<Byte> data;
  std::vector<SzWriteSegment> segments;
  bool blockEnd = false;  // the block ended after these, with blockResult
  SRes blockResult = SZ_OK;
};

class SzItemWriter {
 public:
  // Bytes queued before Push waits.
  static constexpr size_t kQueueLimit = size_t{8} << 20;

  SzItemWriter(const SzExtractionPlan& plan, SzExtractionState& state)
      : m_plan(plan), m_state(state) {}
  ~SzItemWriter() { Finish(); }
  SzItemWriter(const SzItemWriter&) = delete;
  SzItemWriter& operator=(const SzItemWriter&) = delete;

  // Starts the thread; false when it cannot be created.
  bool Start();
  void Push(SzWriteBatch&& batch);
  // An empty buffer to fill, reusing one the writer is done with.
  std::vector<Byte> TakeBuffer();
  // Writes what is queued and ends the thread.
  void Finish();

 private:
  void Run();
  void Write(const SzWriteSegment& segment, const Byte* data);
  void EndBlock(SRes result);
  void Fail(SzFileFailure failure);
  void DropCurrent();

  const SzExtractionPlan& m_plan;
  SzExtractionState& m_state;

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<SzWriteBatch> m_queue;
  size_t m_queuedBytes = 0;
  bool m_closing = false;
  std::vector<std::vector<Byte>> m_spare;
  std::thread m_thread;

  // The writer thread's own.
  Utils::UniqueHandle m_file;
  uint32_t m_item = 0;
  std::vector<uint32_t> m_waitingForBlock;
};
