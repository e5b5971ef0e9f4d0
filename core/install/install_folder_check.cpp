#include "install/install_folder_check.h"

#include <windows.h>
#include <shlobj.h>

#include <utility>
#include <vector>

#include "base/path_util.h"
#include "base/unique_resource.h"
#include "files/canonical_path.h"
#include "files/known_folders.h"

namespace Utils {
namespace {

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
  UniqueCoTaskMem owned(path);
  if (FAILED(result) || path == nullptr) return std::wstring();
  return path;
}

// The machine's own program-files folder. A 32-bit program on 64-bit Windows
// is given "Program Files (x86)" for both program-files known folders, and the
// shell names the 64-bit one to 64-bit programs only; the machine's record of
// it, read in the registry's 64-bit view, names it whatever this program's
// bitness (on 32-bit Windows the view is ignored and it is the only one).
std::wstring NativeProgramFiles() {
  UniqueRegKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.put()) != ERROR_SUCCESS) {
    return std::wstring();
  }
  wchar_t path[MAX_PATH] = {};
  DWORD size = sizeof(path);
  if (::RegGetValueW(key.get(), nullptr, L"ProgramFilesDir", RRF_RT_REG_SZ, nullptr, path,
                     &size) != ERROR_SUCCESS) {
    return std::wstring();
  }
  return path;
}

// The folders an install root may neither be nor contain, with the name a
// refusal gives.
std::vector<std::pair<std::wstring, const wchar_t*>> ProtectedFolders() {
  return {
      {KnownFolder(FOLDERID_Profile), L"the user's profile folder"},
      {KnownFolder(FOLDERID_Desktop), L"Desktop"},
      {KnownFolder(FOLDERID_Documents), L"Documents"},
      {KnownFolder(FOLDERID_Downloads), L"Downloads"},
      {KnownFolder(FOLDERID_RoamingAppData), L"AppData"},
      {KnownFolder(FOLDERID_LocalAppData), L"LocalAppData"},
      {GetTempDir(L""), L"Temp"},
      {KnownFolder(FOLDERID_ProgramFiles), L"Program Files"},
      {KnownFolder(FOLDERID_ProgramFilesX86), L"Program Files"},
      {NativeProgramFiles(), L"Program Files"},
      {KnownFolder(FOLDERID_Windows), L"Windows"},
      {KnownFolder(FOLDERID_System), L"System32"},
  };
}

// "C:\" or "\\server\share\", after the canonical form took off any prefix.
bool IsVolumeRoot(const std::wstring& canonical) {
  const std::wstring path = AppendSlash(canonical);
  if (path.size() == 3 && path[1] == L':') return true;
  if (path.compare(0, 2, L"\\\\") != 0) return false;
  const size_t server = path.find(L'\\', 2);
  if (server == std::wstring::npos) return true;
  const size_t share = path.find(L'\\', server + 1);
  return share == std::wstring::npos || share + 1 == path.size();
}

}  // namespace

bool IsAcceptableInstallRoot(const std::wstring& folder, std::wstring* reason) {
  auto refuse = [reason](const std::wstring& why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  if (folder.empty()) return refuse(L"no folder");
  const std::wstring canonical = CanonicalPath(folder);
  if (IsVolumeRoot(canonical)) return refuse(L"a drive root");
  for (const auto& [path, name] : ProtectedFolders()) {
    if (path.empty()) continue;
    if (IsSamePath(canonical, path)) return refuse(std::wstring(name) + L" itself");
    if (IsPathInside(path, canonical)) return refuse(std::wstring(L"a folder containing ") + name);
  }
  return true;
}

}  // namespace Utils
