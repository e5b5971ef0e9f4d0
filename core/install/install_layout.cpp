/*
 * Recognises version directories and install roots by what they hold on disk. The search for an
 * executable goes from the manifest's launch name to the configured name and then to the known
 * names; the install root test adds the version file to that. Names read from files are checked
 * before they are used or handed out as part of a path. Nothing is cached, so each call looks at
 * the disk again.
 */
#include "install/install_layout.h"

#include "base/log.h"
#include "base/parsing_bridge.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "files/directory_util.h"
#include "files/file_util.h"
#include "parsing/install_files.h"

namespace Utils {

bool ReadLaunchName(const std::wstring& directory, std::wstring& exePath) {
  const std::wstring manifestPath = PathJoin(directory, kManifestFileName);
  std::string bytes;
  // Zero counts as failure too, so an empty manifest ends here instead of reaching the parser.
  if (ReadFileToString(manifestPath, bytes) <= 0) {
    LogError(L"Read manifest.json failed, path=%s", manifestPath.c_str());
    return false;
  }
  Parsing::Text launchName;
  const Parsing::ManifestResult read = Parsing::ReadManifestLaunchName(bytes, launchName);
  if (read == Parsing::ManifestResult::kNotJson) {
    LogError(L"Parse manifest.json failed, text=%s", Utf8ToWide(bytes).c_str());
    return false;
  }
  if (read == Parsing::ManifestResult::kNoLaunchName) {
    LogError(L"Not find launchName in manifest.json, text=%s", Utf8ToWide(bytes).c_str());
    return false;
  }
  // The name may lead into a subfolder of the directory, never out of it: the
  // installer renames this file and the launcher starts it.
  const std::wstring name = ToWide(launchName);
  if (!IsPathInsideFolder(name)) {
    LogError(L"Invalid launchName in manifest.json, not a file inside the directory, "
             L"launchName=%s, path=%s",
             name.c_str(), manifestPath.c_str());
    return false;
  }
  const std::wstring path = PathJoin(directory, name);
  if (!PathExists(path)) {
    LogError(L"Not exists launchName file, path=%s", path.c_str());
    return false;
  }
  // Assigned after the last check, so HoldsProductExecutable can go on to its fallbacks with the
  // caller's value intact.
  exePath = path;
  return true;
}

bool IsVersionDir(const std::wstring& directory, const CProductConfig& config,
                  std::wstring& exePath, bool& fromManifest) {
  // A link may point at any folder of the user's; it is never taken for a
  // version directory, which would be moved or deleted.
  if (IsLink(directory)) {
    // Cleared here because this return skips HoldsProductExecutable, which otherwise does it.
    fromManifest = false;
    return false;
  }
  return HoldsProductExecutable(directory, config, exePath, fromManifest);
}

bool HoldsProductExecutable(const std::wstring& directory, const CProductConfig& config,
                            std::wstring& exePath, bool& fromManifest) {
  fromManifest = false;
  // A manifest failure is logged as an error but is not final: a directory with no manifest.json
  // that holds Tavik.exe still answers true, with fromManifest false.
  if (ReadLaunchName(directory, exePath)) {
    fromManifest = true;
    return true;
  }
  const std::wstring configured = PathJoin(directory, config.m_exeFileName);
  if (PathExists(configured)) {
    exePath = configured;
    return true;
  }
  for (const wchar_t* name : kKnownMainExeNames) {
    const std::wstring candidate = PathJoin(directory, name);
    if (PathExists(candidate)) {
      exePath = candidate;
      return true;
    }
  }
  return false;
}

bool HasVersionFile(const std::wstring& directory, std::wstring* versionFilePath) {
  const std::wstring path = PathJoin(directory, kVersionFileName);
  // Given out before the existence check, so the caller has the path even when the answer is
  // false.
  if (versionFilePath != nullptr) *versionFilePath = path;
  return PathExists(path);
}

bool IsInstallRoot(const std::wstring& directory, const CProductConfig& config) {
  std::wstring exePath;
  bool fromManifest = false;
  return IsVersionDir(directory, config, exePath, fromManifest) && HasVersionFile(directory);
}

std::wstring ReadVersionFile(const std::wstring& installRoot) {
  std::string bytes;
  if (ReadFileToString(PathJoin(installRoot, kVersionFileName), bytes) <= 0) return std::wstring();
  const std::wstring name = ToWide(Parsing::ReadVersionFileName(bytes));
  // A rejected name and a missing file look the same to callers: CreateDeleteDataTask writes no
  // marker for either.
  return IsSinglePathComponent(name) ? name : std::wstring();
}

}  // namespace Utils
