// Finding running processes, and among them the product's application
// processes of this and of older installs.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/product_config.h"

// One running process as the enumeration delivers it.
struct CFoundProcess {
  DWORD m_processId = 0;
  DWORD m_parentProcessId = 0;
  std::wstring m_name;       // the executable's file name with extension
  std::wstring m_path;       // full path, or only the snapshot's name when unreadable
  std::wstring m_directory;  // the path's directory with a trailing separator, or empty
};

// The product processes found: old (older installs' main executable) first,
// new (the current executable name) second.
using FoundProcessLists = std::pair<std::vector<CFoundProcess>, std::vector<CFoundProcess>>;

namespace Utils {

// Called for each process with both flags false: set *match to count and
// collect it, *stop to end the walk after it.
using ProcessCallback = std::function<void(const CFoundProcess& process, bool* match, bool* stop)>;

// Walks a snapshot of the running processes (id 0 skipped) in snapshot order;
// matches are appended to list when given. Returns the number of matches, 0
// when no snapshot can be taken.
int EnumProcesses(const ProcessCallback& callback, std::vector<CFoundProcess>* list);

// Runs CTavikProcessFinder over the running processes; lists are appended to.
// True when anything matched.
bool FindProductProcesses(const CProductConfig& config, FoundProcessLists& lists,
                          const std::wstring& targetDirectory);

}  // namespace Utils

// Picks out the product's application processes. With root the directory
// above the one holding a process's executable, and root holding "tavik.ini":
// a process named exe_file_name is new; one named the legacy main executable
// name is old, unless that name is "Tavik.exe" and the process runs below the
// install root registered under the legacy product key (that installation is
// left alone). With a target directory, root must be it or lie below it; both
// are compared in canonical form (canonical_path.h), as is the legacy root.
// This process never matches. Made on the stack for one
// search.
class CTavikProcessFinder {
 public:
  CTavikProcessFinder(const CProductConfig& config, FoundProcessLists& result,
                      const std::wstring& targetDirectory);

  // Walks every running process; true when at least one matched.
  bool Find();

  void OnFoundProcess(const CFoundProcess& process, bool* match, bool* stop);

 private:
  const CProductConfig& m_config;
  std::wstring m_targetDirectory;
  std::wstring m_exeFileName;
  std::wstring m_legacyExeName;
  std::wstring m_legacyInstallDir;
  FoundProcessLists* m_result;
};
