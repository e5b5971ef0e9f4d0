// The process that started this one, for a program that must wait until its
// starter has ended (the uninstaller's copy, before it deletes the file the
// installed program ran from).
#pragma once

#include <windows.h>

#include "base/unique_resource.h"

namespace UninstallUtils {

// Opens the process that created this one with access (SYNCHRONIZE to wait
// for it); empty when it has ended or cannot be opened. Windows reuses process
// ids: a process that took the starter's id over was created after the starter
// ended, which is after this process was created, so only a process created
// strictly before this one is taken for the starter.
Utils::UniqueHandle OpenStartingProcess(DWORD access);

}  // namespace UninstallUtils
