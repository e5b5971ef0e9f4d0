#include "lock_holders.h"

#include <psapi.h>

#include <cstdlib>
#include <memory>

#include "device_paths.h"
#include "log.h"
#include "path_util.h"
#include "system_handles.h"
#include "unique_resource.h"

namespace Utils {
namespace {

// The type number the system gives file objects, learned from a handle of our
// own to the "NUL" device. False when it cannot be learned.
bool FindFileObjectType(const SystemHandleTable& table, HANDLE nul, BYTE& type) {
  const DWORD self = ::GetCurrentProcessId();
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
  if (!StripDosDevicesPrefix(path)) DevicePathToDosPath(path);
  return path;
}

}  // namespace

bool FindLockHolders(const std::wstring& directory, std::vector<CLockHolderInfo>& holders) {
  holders.clear();
  if (directory.empty()) return false;
  const std::wstring root = AppendSlash(directory);

  UniqueHandle nul(::CreateFileW(L"NUL", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  std::optional<SystemHandleTable> table = QuerySystemHandles();
  if (!table) return false;
  BYTE fileType = 0;
  if (!nul || !FindFileObjectType(*table, nul.get(), fileType)) return true;

  for (size_t i = 0; i < table->size(); ++i) {
    const CSystemHandleEntry& entry = (*table)[i];
    if (entry.objectType != fileType) continue;
    UniqueHandle owner(::OpenProcess(PROCESS_DUP_HANDLE, FALSE, entry.processId));
    if (!owner) continue;
    UniqueHandle duplicate;
    if (!::DuplicateHandle(owner.get(), reinterpret_cast<HANDLE>(uintptr_t{entry.handleValue}),
                           ::GetCurrentProcess(), duplicate.put(), 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
      continue;
    }
    if (IsHandleProbeHanging(duplicate.get())) continue;
    std::wstring name;
    if (!GetHandleObjectName(duplicate.get(), name)) continue;
    if (name.find(root) == std::wstring::npos) continue;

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

DWORD WINAPI KillLockHolders(void* installRootCopy) {
  const std::unique_ptr<wchar_t, decltype(&std::free)> root(static_cast<wchar_t*>(installRootCopy),
                                                            &std::free);
  if (!root) return 0;
  std::vector<CLockHolderInfo> holders;
  Utils::FindLockHolders(root.get(), holders);
  const DWORD self = ::GetCurrentProcessId();
  for (const CLockHolderInfo& holder : holders) {
    if (holder.m_processId == self) continue;
    Utils::ForceTerminateProcess(holder.m_processId);
    LogWarn(L"InstallUtils::Install kill process(%d:%s) for lock '%s'",
            static_cast<int>(holder.m_processId), holder.m_processPath.c_str(),
            holder.m_filePath.c_str());
  }
  return 0;
}

}  // namespace InstallUtils
