// Reading, writing and updating one shell shortcut (".lnk") file through the
// shell's link object.
#pragma once

#include <string>

// One shortcut file as read from disk.
struct CShortcutInfo {
  std::wstring m_lnkPath;      // full path of the ".lnk" file
  std::wstring m_lnkFileName;  // file name with extension, e.g. Tavik.lnk
  std::wstring m_lnkName;      // file name without extension, e.g. Tavik
  std::wstring m_targetPath;   // the stored target path; empty for non-file targets
  std::wstring m_arguments;    // the stored command-line arguments
  std::wstring m_appId;        // System.AppUserModel.ID when stored as a wide string
};

namespace Utils {

// Fills m_lnkPath and m_lnkFileName from path, then loads the link (read-write)
// and reads its target (UNC form preferred, up to 260 characters), arguments
// (up to 10,240) and application user model identifier. True when the target
// is not empty; a failing step leaves the fields read so far. COM must be
// initialised on the calling thread.
bool ReadShortcut(const std::wstring& path, CShortcutInfo& info);

// Writes (creates or replaces) the link at lnkPath: target, working directory
// (target up to its last separator, or all of it when it has none), arguments,
// icon (index 0) when iconPath is given, and appId through the property store
// when given and not empty (a failure there is ignored). The folder must
// exist. Initialises COM for the call itself; true when the link was saved.
// *failure (when given) is the HRESULT of the step that failed (COM's start,
// the link object, its file interface, the save), S_OK on success.
bool CreateShortcut(const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& lnkPath, const wchar_t* iconPath, const wchar_t* appId,
                    long* failure = nullptr);

// Loads the existing link at lnkPath and changes only the parts given
// non-empty, in this order: icon location (iconPath with iconIndex), target,
// arguments, working directory, application user model identifier; then saves
// it back. An empty input never clears a part. Initialises COM for the call
// itself; true when the link was saved.
bool UpdateShortcut(const std::wstring& lnkPath, const std::wstring& target,
                    const std::wstring& arguments, const std::wstring& workingDirectory,
                    const std::wstring& iconPath, int iconIndex, const std::wstring& appId);

}  // namespace Utils
