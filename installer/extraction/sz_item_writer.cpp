/*
 * Runs the thread that turns queued batches into files, in the order they were pushed. Push and
 * Run share the queue and its byte count under m_lock, and used buffers travel back through
 * TakeBuffer. The open file and the items waiting for their block's result are kept across
 * batches, because a large item or a block can span several. Finish must come after the last Push,
 * since the thread ends once closing is set and the queue is empty.
 */
#include "extraction/sz_item_writer.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "extraction/sz_item_file.h"

namespace {

// Buffers kept for reuse: allocating and touching fresh large buffers costs
// more than copying into warm ones.
constexpr size_t kSpareBuffers = 4;

}  // namespace

bool SzItemWriter::Start() {
  try {
    m_thread = std::thread([this] { Run(); });
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// The limit is tested before the batch is added, so the queue can pass it by one batch: with
// exactly 8 MiB queued, 1 MiB more still goes in.
void SzItemWriter::Push(SzWriteBatch&& batch) {
  std::unique_lock<std::mutex> guard(m_lock);
  // The writer drains its queue even after a stop, so this wait always ends.
  m_changed.wait(guard, [&] { return m_queuedBytes <= kQueueLimit; });
  m_queuedBytes += batch.data.size();
  m_queue.push_back(std::move(batch));
  guard.unlock();
  m_changed.notify_all();
}

std::vector<Byte> SzItemWriter::TakeBuffer() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_spare.empty()) return {};
  std::vector<Byte> buffer = std::move(m_spare.back());
  m_spare.pop_back();
  return buffer;
}

void SzItemWriter::Finish() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_closing = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void SzItemWriter::Run() {
  for (;;) {
    SzWriteBatch batch;
    {
      std::unique_lock<std::mutex> guard(m_lock);
      m_changed.wait(guard, [&] { return !m_queue.empty() || m_closing; });
      // Closing alone does not end the loop; batches still queued are handled first.
      if (m_queue.empty()) break;
      batch = std::move(m_queue.front());
      m_queue.pop_front();
    }
    try {
      for (const SzWriteSegment& segment : batch.segments) {
        if (m_state.Stopped()) {
          DropCurrent();
          break;
        }
        Write(segment, batch.data.data() + segment.offset);
      }
      if (batch.blockEnd) EndBlock(batch.blockResult);
    } catch (const std::bad_alloc&) {
      m_state.Fail(SZ_ERROR_MEM);
      DropCurrent();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // Subtracted only now, so a batch being written still counts towards the limit; this must come
    // before clear(), which makes the size zero.
    m_queuedBytes -= batch.data.size();
    if (m_spare.size() < kSpareBuffers && batch.data.capacity() != 0) {
      batch.data.clear();
      m_spare.push_back(std::move(batch.data));
    }
    m_changed.notify_all();
  }
  // Ended without its block's end (a stop): nothing unfinished stays.
  EndBlock(kExtractionStopped);
}

void SzItemWriter::Write(const SzWriteSegment& segment, const Byte* data) {
  const SzItemPlan& item = m_plan.items[segment.item];
  SzFileFailure failure;
  if (segment.first) {
    m_item = segment.item;
    if (!CreateItemFile(item, m_file, failure)) return Fail(std::move(failure));
  }
  if (!m_file) return;  // the item's file already failed
  if (!WriteItemBytes(m_file.get(), data, segment.size, failure)) return Fail(std::move(failure));
  if (!segment.last) return;
  // Completing releases the handle, so m_file is empty afterwards and a later DropCurrent leaves
  // the finished file alone.
  if (!CompleteItemFile(item, m_file, failure)) return Fail(std::move(failure));
  if (item.checkedAlone) {
    m_state.ItemDone(segment.item);
  } else {
    m_waitingForBlock.push_back(segment.item);
  }
}

void SzItemWriter::EndBlock(SRes result) {
  if (result == SZ_OK) {
    for (const uint32_t item : m_waitingForBlock) m_state.ItemDone(item);
  } else {
    DropCurrent();
    // Complete but unchecked: their bytes may be the block's damage.
    for (const uint32_t item : m_waitingForBlock) {
      // The attributes are reset before deleting because DeleteFileW refuses a read-only file, and
      // the item's own attributes are already set.
      const std::wstring& path = m_plan.items[item].path;
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(path.c_str());
    }
  }
  m_waitingForBlock.clear();
}

void SzItemWriter::Fail(SzFileFailure failure) {
  m_state.Fail(kOutputFileFailed, std::move(failure.text), failure.error);
  DropCurrent();
}

void SzItemWriter::DropCurrent() {
  // The handle is closed before the delete, which would fail on a file still open without delete
  // sharing.
  if (!m_file) return;
  // A part-written file is nobody's: its item is not extracted.
  m_file.reset();
  ::DeleteFileW(m_plan.items[m_item].path.c_str());
}
