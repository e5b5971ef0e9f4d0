/*
 * Looks up the parent's id in the process list, opens that process and hands the handle out only
 * when the creation times show the parent to be older than this process.
 */
#include "parent_process.h"

#include "install/process_finder.h"

#undef EnumProcesses

namespace UninstallUtils {
namespace {

bool CreationTime(HANDLE process, ULARGE_INTEGER* created) {
  FILETIME creation = {}, exit = {}, kernel = {}, user = {};
  if (!::GetProcessTimes(process, &creation, &exit, &kernel, &user)) return false;
  created->LowPart = creation.dwLowDateTime;
  created->HighPart = creation.dwHighDateTime;
  return true;
}

DWORD StartingProcessId() {
  const DWORD own = ::GetCurrentProcessId();
  DWORD parent = 0;
  Utils::EnumProcesses(
      [&](const CFoundProcess& process, bool*, bool* stop) {
        if (process.m_processId != own) return;
        parent = process.m_parentProcessId;
        *stop = true;
      },
      nullptr);
  return parent;
}

}  // namespace

Utils::UniqueHandle OpenStartingProcess(DWORD access) {
  const DWORD parentId = StartingProcessId();
  // Zero also covers the case that this process was not found in the list.
  if (parentId == 0) return Utils::UniqueHandle();
  Utils::UniqueHandle parent(
      ::OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parentId));
  ULARGE_INTEGER parentCreated = {}, ownCreated = {};
  // The times are read through the open handle, which keeps the id from being reused while the
  // caller holds it. Equal or unreadable times give an empty handle.
  if (!parent || !CreationTime(parent.get(), &parentCreated) ||
      !CreationTime(::GetCurrentProcess(), &ownCreated) ||
      parentCreated.QuadPart >= ownCreated.QuadPart) {
    return Utils::UniqueHandle();
  }
  return parent;
}

}  // namespace UninstallUtils
