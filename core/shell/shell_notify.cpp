/*
 * Looks up the desktop's item list and passes it to SHChangeNotify as the changed item, after
 * giving the list an owner.
 */
#include "shell/shell_notify.h"

#include <windows.h>
#include <shlobj.h>

#include "base/unique_resource.h"

namespace Utils {

bool NotifyShellAssocChanged() {
  LPITEMIDLIST desktop = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop)) ||
      desktop == nullptr) {
    return false;
  }
  UniqueCoTaskMem owner(desktop);
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, desktop, nullptr);
  return true;
}

}  // namespace Utils
