#include "extraction/sz_parallel_extraction.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "extraction/sz_extraction_state.h"
#include "extraction/sz_file_source.h"
#include "extraction/sz_item_file.h"
#include "extraction/sz_item_writer.h"

namespace {

// A batch goes to the writer once it holds this many bytes or items.
constexpr size_t kBatchBytes = size_t{1} << 20;
constexpr size_t kBatchItems = 256;

// Hands a block's items to a writer in batches.
class CWriterSink : public Parsing::SzItemSink {
 public:
  CWriterSink(const SzExtractionPlan& plan, SzExtractionState& state, SzItemWriter& writer)
      : m_plan(plan), m_state(state), m_writer(writer) {}

  SRes BeginItem(uint32_t item) override {
    if (m_state.Stopped()) return kExtractionStopped;
    m_item = item;
    // A folder item with data: the folder was made, its bytes go nowhere.
    m_skip = m_plan.items[item].directory;
    m_first = true;
    return SZ_OK;
  }

  SRes ItemData(const Byte* data, size_t size) override {
    if (m_state.Stopped()) return kExtractionStopped;
    if (m_skip || size == 0) return SZ_OK;
    try {
      if (m_batch.data.empty()) m_batch.data = m_writer.TakeBuffer();
      if (m_batch.data.capacity() < kBatchBytes) m_batch.data.reserve(kBatchBytes);
      SzWriteSegment& segment = Segment();
      m_batch.data.insert(m_batch.data.end(), data, data + size);
      segment.size += size;
      if (m_batch.data.size() >= kBatchBytes) Flush();
    } catch (const std::bad_alloc&) {
      return SZ_ERROR_MEM;
    }
    return SZ_OK;
  }

  SRes EndItem(uint32_t) override {
    if (m_state.Stopped()) return kExtractionStopped;
    if (m_skip) return SZ_OK;
    try {
      Segment().last = true;
      if (m_batch.segments.size() >= kBatchItems) Flush();
    } catch (const std::bad_alloc&) {
      return SZ_ERROR_MEM;
    }
    return SZ_OK;
  }

  // Hands over what is gathered, marked as the end of the block. Items
  // complete before a failure still go: their bytes were checked.
  void EndBlock(SRes result) {
    m_batch.blockEnd = true;
    m_batch.blockResult = result;
    Flush();
  }

 private:
  // The batch's segment of the current item, added when it has none yet.
  SzWriteSegment& Segment() {
    if (m_batch.segments.empty() || m_batch.segments.back().item != m_item ||
        m_batch.segments.back().last) {
      SzWriteSegment segment;
      segment.item = m_item;
      segment.first = m_first;
      segment.offset = m_batch.data.size();
      m_batch.segments.push_back(segment);
      m_first = false;
    }
    return m_batch.segments.back();
  }

  void Flush() {
    m_writer.Push(std::move(m_batch));
    m_batch = SzWriteBatch();
  }

  const SzExtractionPlan& m_plan;
  SzExtractionState& m_state;
  SzItemWriter& m_writer;
  uint32_t m_item = 0;
  bool m_skip = false;
  bool m_first = true;
  SzWriteBatch m_batch;
};

// One decoding thread with its writer: takes blocks until none is left or
// the extraction stops.
class CWorker {
 public:
  CWorker(const C7zArchive& archive, HANDLE archiveFile, const SzExtractionPlan& plan,
          SzExtractionState& state, std::atomic<size_t>& nextBlock)
      : m_archive(archive), m_source(archiveFile), m_plan(plan), m_state(state),
        m_nextBlock(nextBlock), m_writer(plan, state) {}

  bool Start() {
    if (!m_writer.Start()) return false;
    try {
      m_thread = std::thread([this] { Run(); });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  ~CWorker() { Join(); }
  CWorker(const CWorker&) = delete;
  CWorker& operator=(const CWorker&) = delete;

  void Join() {
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  void Run() {
    try {
      DecodeBlocks();
    } catch (const std::bad_alloc&) {
      m_state.Fail(SZ_ERROR_MEM);
    }
    m_writer.Finish();
    m_state.WorkerEnded();
  }

  void DecodeBlocks() {
    Parsing::SzBlockDecoder decoder(m_archive.Parsed(), kSzHeapAllocator);
    for (;;) {
      const size_t next = m_nextBlock.fetch_add(1);
      if (next >= m_plan.blocks.size() || m_state.Stopped()) return;
      const uint32_t block = m_plan.blocks[next];
      uint64_t memory = 0;
      if (const SRes needed = decoder.MemoryNeeded(block, memory); needed != SZ_OK) {
        return m_state.Fail(needed);
      }
      if (!m_state.ReserveMemory(memory)) return;
      CWriterSink sink(m_plan, m_state, m_writer);
      const SRes result = decoder.Decode(block, m_source, sink);
      m_state.ReleaseMemory(memory);
      sink.EndBlock(result);
      if (result == kExtractionStopped && m_state.Stopped()) return;
      if (result != SZ_OK) {
        return m_state.Fail(result, {}, result == SZ_ERROR_READ ? m_source.Error() : 0);
      }
    }
  }

  const C7zArchive& m_archive;
  SzFileSource m_source;
  const SzExtractionPlan& m_plan;
  SzExtractionState& m_state;
  std::atomic<size_t>& m_nextBlock;
  SzItemWriter m_writer;
  std::thread m_thread;
};

int WorkerCount(const SzExtractionLimits& limits, size_t blocks) {
  int threads = limits.threads;
  if (threads <= 0) {
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    threads = static_cast<int>(system.dwNumberOfProcessors);
  }
  return static_cast<int>((std::min)(static_cast<size_t>((std::max)(threads, 1)), blocks));
}

// Makes the files without data and reports them with the folder items (the
// folders exist already); a failure goes to state.
void MakeItemsWithoutData(const SzExtractionPlan& plan, SzExtractionState& state,
                          const std::function<void(uint32_t)>& itemDone) {
  for (uint32_t i = 0; i < plan.items.size() && !state.Stopped(); ++i) {
    const SzItemPlan& item = plan.items[i];
    if (item.directory) {
      itemDone(i);
      continue;
    }
    if (item.block != Parsing::SzArchive::kNoBlock) continue;
    Utils::UniqueHandle file;
    SzFileFailure failure;
    if (!CreateItemFile(item, file, failure) || !CompleteItemFile(item, file, failure)) {
      return state.Fail(kOutputFileFailed, std::move(failure.text), failure.error);
    }
    itemDone(i);
  }
}

}  // namespace

SzExtractionResult RunParallelExtraction(const C7zArchive& archive, HANDLE archiveFile,
                                         const SzExtractionPlan& plan,
                                         const SzExtractionLimits& limits,
                                         const std::function<void(uint32_t item)>& itemDone) {
  for (const std::wstring& folder : plan.folders) ::CreateDirectoryW(folder.c_str(), nullptr);

  const int count = WorkerCount(limits, plan.blocks.size());
  SzExtractionState state(limits.memoryBudget, count);
  std::atomic<size_t> nextBlock{0};
  std::vector<std::unique_ptr<CWorker>> workers;
  for (int i = 0; i < count; ++i) {
    // A worker that cannot be made or started stops the others; it never ran.
    bool started = false;
    try {
      workers.push_back(std::make_unique<CWorker>(archive, archiveFile, plan, state, nextBlock));
      started = workers.back()->Start();
    } catch (const std::bad_alloc&) {
    }
    if (!started) {
      state.Fail(SZ_ERROR_MEM);
      state.WorkerEnded();
    }
  }

  std::vector<uint32_t> done;
  try {
    MakeItemsWithoutData(plan, state, itemDone);
    while (state.WaitForItems(done)) {
      for (const uint32_t item : done) itemDone(item);
    }
  } catch (const std::bad_alloc&) {
    // The reports failed: stop the workers and wait for them all the same.
    state.Fail(SZ_ERROR_MEM);
    while (state.WaitForItems(done)) {
    }
  }
  for (const auto& worker : workers) worker->Join();
  return {state.Result(), state.FailureText(), state.SystemError()};
}
