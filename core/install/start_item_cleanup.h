// The repair of the start-up value "Tavik" that older editions registered:
// when it starts a program in the caller's own folder it is moved to the
// configured autolaunch name. The installer runs it for the launcher it has
// just placed, the launcher for itself; each names itself in the log.
#pragma once

#include <string>

#include "config/product_config.h"

namespace Utils {

// The words a program's log lines use for the repair.
struct StartItemLogNames {
  const wchar_t* step;         // prefix of every line, e.g. the function's name
  const wchar_t* exePathName;  // what the first line calls exePath
  const wchar_t* exeKind;      // "... Found startup item matched <exeKind>"
};

// Reads the deprecated start-up value and, when its program lies in the folder
// of exePath, replaces it with config.m_autolaunchKey starting exePath (quoted).
// An entry of the product whose info key is "Tavik" and whose program exists is
// its own and stays. Results are logged, not returned: nothing here can fail
// the caller.
void CleanDeprecatedStartItem(const std::wstring& exePath, const CProductConfig& config,
                              const StartItemLogNames& names);

}  // namespace Utils
