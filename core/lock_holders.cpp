/*
 * Finds the processes that hold files open below a directory and ends those that hold product
 * files. FindLockHolders walks a snapshot of the system's handle table, copies each file handle
 * into this process to ask for its name, and records the names below the root. KillLockHolders
 * runs that search on its own thread, narrows the records to product entries of other processes,
 * and passes the process ids to the m_ended of the shared search object.
 */
#include "lock_holders.h"

#include <psapi.h>

#include <cstdlib>
#include <memory>

#include "canonical_path.h"
#include "device_paths.h"
#include "log.h"
#include "path_util.h"
#include "process_control.h"
#include "system_handles.h"
#include "unique_resource.h"

namespace Utils {
namespace {

// The type number the system gives file objects, learned from a handle of our
// own to the "NUL" device. False when it cannot be learned.
bool FindFileObjectType(const SystemHandleTable& table, HANDLE nul, BYTE& type) {
  const DWORD self = ::GetCurrentProcessId();
  // The table keeps handle values in 16 bits, so ours is brought to the same width. The process id
  // must match as well, because a handle value is unique only within its process.
  const auto value = static_cast<USHORT>(reinterpret_cast<uintptr_t>(nul));
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].processId == self && table[i].handleValue == value) {
      type = table[i].objectType;
      return true;
    }
  }
  return false;
}

std::wstring ReadImagePath(DWORD processId) {
  UniqueHandle process(::OpenProcess(MAXIMUM_ALLOWED, FALSE, processId));
  if (!process) return std::wstring();
  wchar_t image[MAX_PATH] = {};
  if (::GetProcessImageFileNameW(process.get(), image, MAX_PATH) == 0) return std::wstring();
  std::wstring path = image;
  // The image name comes in device form, such as "\Device\HarddiskVolume3\app.exe". Drive mapping
  // is tried when there was no prefix to strip; if no drive fits, the path is returned as it
  // stands.
  if (!StripDosDevicesPrefix(path)) DevicePathToDosPath(path);
  return path;
}

}  // namespace

bool FindLockHolders(const std::wstring& directory, std::vector<CLockHolderInfo>& holders) {
  holders.clear();
  if (directory.empty()) return false;
  // Handle names are long drive-letter paths: the root is compared in the
  // same form, so that its short, Z: or other-case name finds them too.
  const std::wstring root = AppendSlash(directory);
  const std::wstring canonicalRoot = CanonicalPath(root);

  // Opened before the table is read, since the snapshot must already contain this handle for its
  // type number to be found.
  UniqueHandle nul(::CreateFileW(L"NUL", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  std::optional<SystemHandleTable> table = QuerySystemHandles();
  if (!table) return false;
  BYTE fileType = 0;
  // Without the type number no entry can be recognised as a file, so the list stays empty although
  // the table was read.
  if (!nul || !FindFileObjectType(*table, nul.get(), fileType)) return true;

  for (size_t i = 0; i < table->size(); ++i) {
    const CSystemHandleEntry& entry = (*table)[i];
    // This cheap test comes first, so that no process is opened for handles of other kinds.
    if (entry.objectType != fileType) continue;
    UniqueHandle owner(::OpenProcess(PROCESS_DUP_HANDLE, FALSE, entry.processId));
    if (!owner) continue;
    UniqueHandle duplicate;
    // A handle value means something only in its own process, so the name has to be asked through
    // a duplicate, which is closed at the end of each pass.
    if (!::DuplicateHandle(owner.get(), reinterpret_cast<HANDLE>(uintptr_t{entry.handleValue}),
                           ::GetCurrentProcess(), duplicate.put(), 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
      continue;
    }
    // The probe must precede the name query, which can block for good on a handle such as a pipe
    // with a pending synchronous read.
    if (IsHandleProbeHanging(duplicate.get())) continue;
    std::wstring name;
    if (!GetHandleObjectName(duplicate.get(), name)) continue;
    if (!StartsWithNoCase(name, canonicalRoot) && !StartsWithNoCase(name, root)) continue;

    CLockHolderInfo holder;
    holder.m_processId = entry.processId;
    holder.m_objectType = entry.objectType;
    holder.m_handleAttributes = entry.attributes;
    holder.m_handleValue = entry.handleValue;
    holder.m_objectAddress = reinterpret_cast<uintptr_t>(entry.object);
    holder.m_grantedAccess = entry.grantedAccess;
    holder.m_filePath = name;
    holder.m_processPath = ReadImagePath(entry.processId);
    holders.push_back(std::move(holder));
  }
  return true;
}

void ForceTerminateProcess(DWORD processId) {
  UniqueHandle process(::OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId));
  if (process) ::TerminateProcess(process.get(), 0);
}

}  // namespace Utils

namespace InstallUtils {

DWORD WINAPI KillLockHolders(void* search) {
  auto* query = static_cast<CLockHolderSearch*>(search);
  if (query == nullptr) return 0;
  std::vector<CLockHolderInfo> holders;
  // The result can be ignored: a failed search leaves holders empty and the loop does nothing.
  Utils::FindLockHolders(query->m_installRoot, holders);
  const DWORD self = ::GetCurrentProcessId();
  for (const CLockHolderInfo& holder : holders) {
    // A user's own file beside the product's is no reason to end its program.
    if (!query->m_entries.Contains(holder.m_filePath)) continue;
    if (holder.m_processId == self) continue;
    // Runs once per handle, so a process with two product files open is passed here twice.
    query->m_ended.End(holder.m_processId, 0);
    LogWarn(L"InstallUtils::Install kill process(%d:%s) for lock '%s'",
            static_cast<int>(holder.m_processId), holder.m_processPath.c_str(),
            holder.m_filePath.c_str());
  }
  return 0;
}

}  // namespace InstallUtils
