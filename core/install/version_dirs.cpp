/*
 * Chooses the version directory to start from and lists the version and empty directories below a
 * folder. The scans share ForEachSubdirectory, which hands each real folder name to a callback;
 * the callback joins it to the parent path and tests it. FindCurrentVersionDir tries two known
 * names directly and scans just when both fail, ranking what it finds with CompareVersionDirNames.
 * Nothing on disk is changed here.
 */
#include "install/version_dirs.h"

#include <windows.h>

#include <cwchar>
#include <functional>

#include "base/log.h"
#include "base/path_util.h"
#include "base/unique_resource.h"
#include "base/version_util.h"
#include "install/install_layout.h"

namespace Utils {
namespace {

bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'\0' || std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

// Whether the directory has no entry besides "." and "..", or cannot be listed.
bool IsEmptyOrUnlistable(const std::wstring& directory) {
  WIN32_FIND_DATAW entry = {};
  UniqueFindHandle find(::FindFirstFileW(PathJoin(directory, L"*").c_str(), &entry));
  if (!find) return true;
  do {
    // The first real entry settles the answer, so a full directory is not read through. An empty
    // subfolder counts as an entry too, so a folder holding nothing else is not empty.
    if (!IsDotEntry(entry.cFileName)) return false;
  } while (::FindNextFileW(find.get(), &entry));
  return true;
}

struct VersionDirFound {
  std::wstring name;
  std::wstring exePath;
  bool fromManifest = false;
};

}  // namespace

void ForEachSubdirectory(const std::wstring& directory,
                         const std::function<void(const std::wstring&)>& visit) {
  WIN32_FIND_DATAW entry = {};
  UniqueFindHandle find(::FindFirstFileW(PathJoin(directory, L"*").c_str(), &entry));
  if (!find) return;
  do {
    if (IsDotEntry(entry.cFileName)) continue;
    // A junction or folder link carries the directory attribute as well, so it has to be turned
    // away before the next test.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) visit(entry.cFileName);
  } while (::FindNextFileW(find.get(), &entry));
}

// Without a dash, find gives npos and substr takes the whole name as the version. "1.2" and "1.2-"
// compare equal, since both end up with an empty suffix.
int CompareVersionDirNames(const std::wstring& a, const std::wstring& b) {
  const size_t dashA = a.find(L'-');
  const size_t dashB = b.find(L'-');
  const int byVersion = CompareVersion(a.substr(0, dashA), b.substr(0, dashB));
  if (byVersion != 0) return byVersion;
  const std::wstring suffixA = dashA == std::wstring::npos ? std::wstring() : a.substr(dashA + 1);
  const std::wstring suffixB = dashB == std::wstring::npos ? std::wstring() : b.substr(dashB + 1);
  const int bySuffix = ::_wcsicmp(suffixA.c_str(), suffixB.c_str());
  // The sign is turned round because the smaller suffix is the newer: "1.2-alpha" against
  // "1.2-beta" compares below zero and gives 1. An empty suffix sorts before any text, so "1.2"
  // beats both.
  return bySuffix < 0 ? 1 : (bySuffix > 0 ? -1 : 0);
}

bool FindCurrentVersionDir(const CProductConfig& config, const std::wstring& installRoot,
                           std::wstring& versionDirName, std::wstring& exePath,
                           bool& fromManifest) {
  // Candidates fill these locals, and the caller's outputs are written just before a return of
  // true.
  std::wstring exe;
  bool manifest = false;
  const std::wstring named = ReadVersionFile(installRoot);
  // The name in the version file, then the configured name, before any scan.
  // Either may be a link: a user who moved the version directory to another
  // drive leaves one in its place. Only starting goes through it.
  for (const std::wstring& candidate : {named, config.m_versionDirName}) {
    if (candidate.empty()) continue;
    if (HoldsProductExecutable(PathJoin(installRoot, candidate), config, exe, manifest)) {
      versionDirName = candidate;
      exePath = exe;
      fromManifest = manifest;
      return true;
    }
  }

  bool found = false;
  VersionDirFound newest;
  ForEachSubdirectory(installRoot, [&](const std::wstring& name) {
    if (!IsVersionDir(PathJoin(installRoot, name), config, exe, manifest)) return;
    // The first hit gets order 1 so that it is taken without a comparison against the still empty
    // newest. For "1.0", "1.2", "1.1" in that order, the second replaces the first and the third
    // is dropped.
    const int order = found ? CompareVersionDirNames(name, newest.name) : 1;
    if (order > 0) {
      newest = VersionDirFound{name, exe, manifest};
    } else if (order == 0) {
      // An equal name: the first one found keeps the name, this one supplies the executable.
      newest.exePath = exe;
      newest.fromManifest = manifest;
    }
    found = true;
  });
  if (!found) return false;
  versionDirName = newest.name;
  exePath = newest.exePath;
  fromManifest = newest.fromManifest;
  return true;
}

int ListVersionDirs(const CProductConfig& config, const std::wstring& installRoot,
                    std::vector<std::wstring>& versionDirs) {
  int added = 0;
  ForEachSubdirectory(installRoot, [&](const std::wstring& name) {
    const std::wstring path = PathJoin(installRoot, name);
    std::wstring exe;
    bool fromManifest = false;
    // Just the verdict matters here; the executable and the manifest flag are discarded.
    if (IsVersionDir(path, config, exe, fromManifest)) {
      versionDirs.push_back(path);
      ++added;
    } else {
      LogDebug(L"Directory '%s' not tavik version dir, skip", path.c_str());
    }
  });
  return added;
}

int ListEmptySubdirs(const std::wstring& directory, std::vector<std::wstring>& emptyDirs) {
  int added = 0;
  ForEachSubdirectory(directory, [&](const std::wstring& name) {
    const std::wstring path = PathJoin(directory, name);
    if (!IsEmptyOrUnlistable(path)) return;
    LogInfo(L"%s is empty.", path.c_str());
    emptyDirs.push_back(path);
    ++added;
  });
  return added;
}

}  // namespace Utils
