/*
 * Chooses how a system library is loaded by name: through the signature-checking loader on
 * Windows, or under Wine by full path, so the DLL search order does not pick the file.
 */
#include "toolkit_library_loader.h"

#include "app/os_version.h"
#include "app/safe_library.h"
#include "base/log.h"

namespace InstallUtils {

HMODULE LoadToolkitLibrary(const wchar_t* fileName) {
  if (fileName == nullptr) return nullptr;
  if (!Utils::IsRunningUnderWine()) return Utils::LoadMicrosoftSystem32Dll(fileName);
  const std::wstring path = Utils::GetSystemDllPath(fileName);
  if (path.empty()) return nullptr;
  LogInfo(L"InstallUtils::LoadToolkitLibrary, Wine's '%s' carries no signature, loaded from "
          L"the system directory unchecked",
          path.c_str());
  return ::LoadLibraryW(path.c_str());
}

}  // namespace InstallUtils
