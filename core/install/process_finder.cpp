#include "install/process_finder.h"

#include <psapi.h>
#include <tlhelp32.h>

// psapi.h maps the name EnumProcesses to its own function; ours is meant here.
#undef EnumProcesses

#include "base/path_util.h"
#include "base/unique_resource.h"
#include "files/canonical_path.h"
#include "install/install_layout.h"
#include "install/install_root.h"

namespace Utils {
namespace {

std::wstring ReadProcessPath(DWORD processId, const wchar_t* snapshotName) {
  UniqueHandle process(
      ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  wchar_t path[MAX_PATH] = {};
  if (process && ::GetModuleFileNameExW(process.get(), nullptr, path, MAX_PATH) != 0) {
    return path;
  }
  return snapshotName;
}

}  // namespace

int EnumProcesses(const ProcessCallback& callback, std::vector<CFoundProcess>* list) {
  UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  int matches = 0;
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == 0) continue;
    CFoundProcess process;
    process.m_processId = entry.th32ProcessID;
    process.m_parentProcessId = entry.th32ParentProcessID;
    process.m_path = ReadProcessPath(entry.th32ProcessID, entry.szExeFile);
    process.m_name = GetFileName(process.m_path, true);
    process.m_directory = GetDirectory(process.m_path);
    bool match = false;
    bool stop = false;
    if (callback) callback(process, &match, &stop);
    if (match) {
      if (list != nullptr) list->push_back(process);
      ++matches;
    }
    if (stop) break;
  }
  return matches;
}

bool FindProductProcesses(const CProductConfig& config, FoundProcessLists& lists,
                          const std::wstring& targetDirectory) {
  CTavikProcessFinder finder(config, lists, targetDirectory);
  return finder.Find();
}

}  // namespace Utils

CTavikProcessFinder::CTavikProcessFinder(const CProductConfig& config, FoundProcessLists& result,
                                         const std::wstring& targetDirectory)
    : m_config(config),
      m_targetDirectory(Utils::CanonicalPath(targetDirectory)),
      m_exeFileName(config.m_exeFileName),
      m_legacyExeName(Utils::GetLegacyMainExeName(config)),
      m_legacyInstallDir(Utils::GetLegacyRegisteredInstallDir(true)),
      m_result(&result) {}

bool CTavikProcessFinder::Find() {
  return Utils::EnumProcesses(
             [this](const CFoundProcess& process, bool* match, bool* stop) {
               OnFoundProcess(process, match, stop);
             },
             nullptr) > 0;
}

void CTavikProcessFinder::OnFoundProcess(const CFoundProcess& process, bool* match,
                                         bool* /*stop*/) {
  if (process.m_processId == ::GetCurrentProcessId()) return;
  // The install root when the process runs from a version directory.
  const std::wstring root = Utils::GetDirectory(process.m_directory);
  // A process known only by name has no root; "tavik.ini" must not be looked
  // for relative to our own current directory.
  if (root.empty()) return;
  const bool current = _wcsicmp(process.m_name.c_str(), m_exeFileName.c_str()) == 0;
  if (!current && _wcsicmp(process.m_name.c_str(), m_legacyExeName.c_str()) != 0) return;
  // Canonical forms, so that a root named through another drive letter, a
  // short name or another case still finds its processes.
  if (!m_targetDirectory.empty() && !Utils::IsPathInside(root, m_targetDirectory)) return;
  if (!Utils::HasVersionFile(root)) return;
  if (current) {
    m_result->second.push_back(process);
    *match = true;
    return;
  }
  // Processes of the installation registered under the legacy product key
  // belong to that product.
  if (m_legacyExeName == L"Tavik.exe" && !m_legacyInstallDir.empty() &&
      Utils::IsPathInside(process.m_directory, m_legacyInstallDir)) {
    return;
  }
  m_result->first.push_back(process);
  *match = true;
}
