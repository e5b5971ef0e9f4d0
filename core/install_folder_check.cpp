/*
 * Decides whether a folder may become the install root. The folder is brought to canonical form
 * once, then tested as a volume root and against a list of protected folders built afresh on each
 * call. A folder inside a protected one, such as a product folder below Program Files, passes
 * unless it is or contains another listed folder. The first match gives the reason.
 */
#include "install_folder_check.h"

#include <windows.h>
#include <shlobj.h>

#include <utility>
#include <vector>

#include "canonical_path.h"
#include "known_folders.h"
#include "path_util.h"
#include "unique_resource.h"

namespace Utils {
namespace {

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  // The flag asks for the path without checking that the folder exists. The buffer gets its owner
  // before the result is tested, so it is freed on failure too, and the return copies the text
  // before that happens.
  const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
  UniqueCoTaskMem owned(path);
  if (FAILED(result) || path == nullptr) return std::wstring();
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
      {KnownFolder(FOLDERID_Windows), L"Windows"},
      {KnownFolder(FOLDERID_System), L"System32"},
  };
}

// "C:\" or "\\server\share\", after the canonical form took off any prefix.
bool IsVolumeRoot(const std::wstring& canonical) {
  // For "\\server\share\" the separators found are at 8 and 14, and 14 + 1 equals the size of 15,
  // so it is a root; "\\server\share\x\" has size 17 and is not.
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
    // A folder the system could not name comes back empty and takes no part in the check.
    if (path.empty()) continue;
    if (IsSamePath(canonical, path)) return refuse(std::wstring(name) + L" itself");
    if (IsPathInside(path, canonical)) return refuse(std::wstring(L"a folder containing ") + name);
  }
  return true;
}

}  // namespace Utils
