#include "install/lock_holders.h"

#include <psapi.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include "base/log.h"
#include "base/path_util.h"
#include "base/unique_resource.h"
#include "files/canonical_path.h"
#include "files/device_paths.h"
#include "process/bounded_probes.h"
#include "process/process_control.h"
#include "process/system_handles.h"

namespace Utils {
namespace {

std::atomic<ProcessOpener> g_processOpener{nullptr};
std::atomic<HandleNameQuery> g_nameQuery{nullptr};
std::atomic<unsigned long> g_probeBoundMs{0};

// Rights to end a process and wait for it, and to read its handles and times.
constexpr DWORD kEndAccess = PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;
constexpr DWORD kReadAccess = PROCESS_DUP_HANDLE | PROCESS_QUERY_LIMITED_INFORMATION;

HANDLE OpenProcessFor(DWORD access, DWORD processId) {
  const ProcessOpener opener = g_processOpener.load();
  return opener ? opener(access, processId) : ::OpenProcess(access, FALSE, processId);
}

// The owner of table entries, opened once per process: with the rights to end
// it when this user has them, else only to read its handles.
std::shared_ptr<CHolderProcess> OpenOwner(DWORD processId) {
  for (const DWORD access : {kReadAccess | kEndAccess, kReadAccess, DWORD{PROCESS_DUP_HANDLE}}) {
    HANDLE opened = OpenProcessFor(access, processId);
    if (opened == nullptr) continue;
    auto owner = std::make_shared<CHolderProcess>();
    owner->m_processId = processId;
    owner->m_handle.reset(opened);
    owner->m_access = access;
    return owner;
  }
  return nullptr;
}

// The type number the system gives file objects, learned from a handle of our
// own to the "NUL" device. False when it cannot be learned.
bool FindFileObjectType(const SystemHandleTable& table, HANDLE nul, USHORT& type) {
  const DWORD self = ::GetCurrentProcessId();
  const auto value = reinterpret_cast<ULONG_PTR>(nul);
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].processId == self && table[i].handleValue == value) {
      type = table[i].objectType;
      return true;
    }
  }
  return false;
}

std::wstring ReadImagePath(const CHolderProcess& owner) {
  UniqueHandle reopened;
  HANDLE process = owner.m_handle.get();
  if ((owner.m_access & PROCESS_QUERY_LIMITED_INFORMATION) == 0) {
    // Only for the log's sake: the id is not used to end anything.
    reopened.reset(::OpenProcess(MAXIMUM_ALLOWED, FALSE, owner.m_processId));
    process = reopened.get();
  }
  if (process == nullptr) return std::wstring();
  wchar_t image[MAX_PATH] = {};
  if (::GetProcessImageFileNameW(process, image, MAX_PATH) == 0) return std::wstring();
  std::wstring path = image;
  if (!StripDosDevicesPrefix(path)) DevicePathToDosPath(path);
  return path;
}

// The name queries under way in this process, shared by every search. A
// query that never returns leaves its duplicate behind, which is a file
// handle of this process itself: later searches pass it over instead of
// asking the system again (and waiting again, and leaving one more thread and
// duplicate each time). They also pass over the original handle while a
// query of it is under way: searches in one process run one at a time, so a
// query still under way when the next search comes is one that was given up.
class QueriesUnderWay {
 public:
  // The one registry: never destroyed, since a query that returns late may
  // touch it while the process is exiting.
  static QueriesUnderWay& Get() {
    static QueriesUnderWay* registry = new QueriesUnderWay;
    return *registry;
  }

  void Begin(ULONG_PTR processId, ULONG_PTR handleValue, HANDLE duplicate) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_sources.insert({processId, handleValue});
    m_duplicates.insert(reinterpret_cast<ULONG_PTR>(duplicate));
  }
  void End(ULONG_PTR processId, ULONG_PTR handleValue, HANDLE duplicate) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_sources.erase({processId, handleValue});
    m_duplicates.erase(reinterpret_cast<ULONG_PTR>(duplicate));
  }
  // Whether the entry is a query's own duplicate, or a handle being asked.
  bool PassOver(ULONG_PTR processId, ULONG_PTR handleValue) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (processId == ::GetCurrentProcessId() && m_duplicates.count(handleValue) != 0) return true;
    return m_sources.count({processId, handleValue}) != 0;
  }

 private:
  QueriesUnderWay() = default;
  mutable std::mutex m_mutex;
  std::set<std::pair<ULONG_PTR, ULONG_PTR>> m_sources;
  std::set<ULONG_PTR> m_duplicates;
};

// What the name queries of one search need. Shared with the probe workers: a
// worker left behind on a query that never returned keeps it alive.
struct NameProbes {
  struct Item {
    HANDLE owner;  // owned by owners
    ULONG_PTR processId;
    ULONG_PTR handleValue;
  };
  std::vector<std::shared_ptr<const CHolderProcess>> owners;
  std::vector<Item> items;
  std::vector<size_t> entries;  // the table entry of each item
  std::wstring root;
  std::wstring canonicalRoot;
  HandleNameQuery query = nullptr;

  bool Ask(size_t index, std::wstring& name) const {
    const Item& item = items[index];
    UniqueHandle duplicate;
    if (!::DuplicateHandle(item.owner, reinterpret_cast<HANDLE>(item.handleValue),
                           ::GetCurrentProcess(), duplicate.put(), 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
      return false;
    }
    QueriesUnderWay& underWay = QueriesUnderWay::Get();
    underWay.Begin(item.processId, item.handleValue, duplicate.get());
    const bool named = query(duplicate.get(), name);
    underWay.End(item.processId, item.handleValue, duplicate.get());
    if (!named) return false;
    return StartsWithNoCase(name, canonicalRoot) || StartsWithNoCase(name, root);
  }
};

bool SameCreationTime(HANDLE a, HANDLE b) {
  FILETIME createdA = {}, createdB = {}, unused[3] = {};
  if (!::GetProcessTimes(a, &createdA, &unused[0], &unused[1], &unused[2])) return false;
  if (!::GetProcessTimes(b, &createdB, &unused[0], &unused[1], &unused[2])) return false;
  return ::CompareFileTime(&createdA, &createdB) == 0;
}

}  // namespace

bool FindLockHolders(const std::wstring& directory, std::vector<CLockHolderInfo>& holders,
                     const CancelGate* cancel) {
  holders.clear();
  if (directory.empty()) return false;
  auto probes = std::make_shared<NameProbes>();
  // Handle names are long drive-letter paths: the root is compared in the
  // same form, so that its short, Z: or other-case name finds them too.
  probes->root = AppendSlash(directory);
  probes->canonicalRoot = CanonicalPath(probes->root);
  const HandleNameQuery query = g_nameQuery.load();
  probes->query = query ? query : GetHandleObjectName;

  UniqueHandle nul(::CreateFileW(L"NUL", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  std::optional<SystemHandleTable> table = QuerySystemHandles();
  if (!table) return false;
  USHORT fileType = 0;
  if (!nul || !FindFileObjectType(*table, nul.get(), fileType)) return true;

  const unsigned long configuredBound = g_probeBoundMs.load();
  const unsigned long boundMs = configuredBound ? configuredBound : kHandleProbeBoundMs;
  const QueriesUnderWay& underWay = QueriesUnderWay::Get();
  // Each owner is opened once, and only file handles are asked for a name.
  std::unordered_map<ULONG_PTR, std::shared_ptr<CHolderProcess>> owners;
  for (size_t i = 0; i < table->size(); ++i) {
    const CSystemHandleEntry& entry = (*table)[i];
    if (entry.objectType != fileType) continue;
    if (underWay.PassOver(entry.processId, entry.handleValue)) continue;
    auto found = owners.find(entry.processId);
    if (found == owners.end()) {
      if (cancel != nullptr && cancel->cancelled()) return false;
      std::shared_ptr<CHolderProcess> owner = OpenOwner(static_cast<DWORD>(entry.processId));
      found = owners.emplace(entry.processId, owner).first;
      if (owner) probes->owners.push_back(owner);
    }
    if (!found->second) continue;
    probes->items.push_back(
        NameProbes::Item{found->second->m_handle.get(), entry.processId, entry.handleValue});
    probes->entries.push_back(i);
  }

  const CProbeRun run = RunBoundedProbes(
      probes->items.size(),
      [probes](size_t index, std::wstring& name) { return probes->Ask(index, name); }, boundMs,
      cancel);
  if (cancel != nullptr && cancel->cancelled()) return false;

  std::unordered_map<ULONG_PTR, std::wstring> images;
  for (const CProbeAnswer& answer : run.answers) {
    const CSystemHandleEntry& entry = (*table)[probes->entries[answer.index]];
    const std::shared_ptr<CHolderProcess>& owner = owners[entry.processId];
    auto image = images.find(entry.processId);
    if (image == images.end()) image = images.emplace(entry.processId, ReadImagePath(*owner)).first;

    CLockHolderInfo holder;
    holder.m_processId = static_cast<DWORD>(entry.processId);
    holder.m_objectType = entry.objectType;
    holder.m_handleAttributes = entry.attributes;
    holder.m_handleValue = entry.handleValue;
    holder.m_objectAddress = reinterpret_cast<uintptr_t>(entry.object);
    holder.m_grantedAccess = entry.grantedAccess;
    holder.m_filePath = answer.text;
    holder.m_processPath = image->second;
    holder.m_process = owner;
    holders.push_back(std::move(holder));
  }
  return true;
}

HolderEnding EndLockHolder(const CLockHolderInfo& holder, CEndedProcesses& ended,
                           const wchar_t* context) {
  const CHolderProcess* owner = holder.m_process.get();
  const DWORD id = holder.m_processId;
  if (id == ::GetCurrentProcessId()) return HolderEnding::kOwnProcess;
  if (owner == nullptr) {
    LogWarn(L"%s, process %d was not opened by the search, not ended", context,
            static_cast<int>(id));
    return HolderEnding::kNotOpened;
  }
  if ((owner->m_access & (PROCESS_TERMINATE | SYNCHRONIZE)) == (PROCESS_TERMINATE | SYNCHRONIZE)) {
    if (ended.End(owner->m_handle.get(), 0)) return HolderEnding::kEnded;
    LogWarn(L"%s, cannot keep process %d to end it, error=%d", context, static_cast<int>(id),
            static_cast<int>(::GetLastError()));
    return HolderEnding::kNotOpened;
  }
  // The search could only read this process: a new handle by its id may name
  // a process started since, unless it was created at the same moment.
  UniqueHandle current(OpenProcessFor(kEndAccess, id));
  if (!current) {
    LogWarn(L"%s, cannot open process %d to end it, error=%d", context, static_cast<int>(id),
            static_cast<int>(::GetLastError()));
    return HolderEnding::kNotOpened;
  }
  if ((owner->m_access & PROCESS_QUERY_LIMITED_INFORMATION) == 0 ||
      !SameCreationTime(owner->m_handle.get(), current.get())) {
    LogWarn(L"%s, process %d may no longer be the one that held '%s', not ended", context,
            static_cast<int>(id), holder.m_filePath.c_str());
    return HolderEnding::kReplaced;
  }
  if (ended.End(current.get(), 0)) return HolderEnding::kEnded;
  return HolderEnding::kNotOpened;
}

void ForceTerminateProcess(DWORD processId) {
  UniqueHandle process(::OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId));
  if (process) ::TerminateProcess(process.get(), 0);
}

ProcessOpener SetProcessOpenerForTesting(ProcessOpener opener) {
  return g_processOpener.exchange(opener);
}

HandleNameQuery SetHandleNameQueryForTesting(HandleNameQuery query) {
  return g_nameQuery.exchange(query);
}

unsigned long SetHandleProbeBoundForTesting(unsigned long boundMs) {
  const unsigned long previous = g_probeBoundMs.exchange(boundMs);
  return previous ? previous : kHandleProbeBoundMs;
}

DWORD WINAPI KillLockHolders(void* search) {
  auto* query = static_cast<CLockHolderSearch*>(search);
  if (query == nullptr) return 0;
  std::vector<CLockHolderInfo> holders;
  Utils::FindLockHolders(query->m_installRoot, holders, &query->m_cancel);
  const DWORD self = ::GetCurrentProcessId();
  for (const CLockHolderInfo& holder : holders) {
    // A user's own file beside the product's is no reason to end its program.
    if (!query->m_entries.Contains(holder.m_filePath)) continue;
    if (holder.m_processId == self) continue;
    // Past the caller's bound nothing more is ended: the caller went on.
    const bool ran = query->m_cancel.RunUnlessCancelled([&] {
      if (Utils::EndLockHolder(holder, query->m_ended, L"InstallUtils::Install") !=
          Utils::HolderEnding::kEnded) {
        return;
      }
      LogWarn(L"InstallUtils::Install kill process(%d:%s) for lock '%s'",
              static_cast<int>(holder.m_processId), holder.m_processPath.c_str(),
              holder.m_filePath.c_str());
    });
    if (!ran) break;
  }
  return 0;
}

}  // namespace Utils
