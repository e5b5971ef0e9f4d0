/*
 * Reads back what an installer leaves in the registry, on the desktop and in its log, and clears
 * or prepares that state between tests. Log and launch-record helpers split a file into lines
 * first and then count or pick values from those lines. Tree helpers return sorted relative names,
 * so an actual tree and an expected one compare directly. A test installer is made by copying the
 * built program and then swapping one resource in the copy.
 */
#include "installed_product.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "base/string_util.h"
#include "base/unique_resource.h"

namespace lifecycle {

std::wstring DesktopShortcut(const std::wstring& productName) {
  // Zero-filled, so the string below is terminated even if the lookup writes nothing; its result
  // is not checked.
  wchar_t desktop[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop);
  return std::wstring(desktop) + L"\\" + productName + L".lnk";
}

// Results are ignored because a key or shortcut that is absent is the normal case, as before a
// first install.
void ClearProductRecords() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kProductKey);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kProductKey);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kDeprecatedUninstallKey);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kDeprecatedUninstallKey);
  HKEY run = nullptr;
  // The Run key also holds other programs' entries, so single values are deleted from it, never
  // the key.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
    ::RegDeleteValueW(run, kRunValue);
    ::RegDeleteValueW(run, L"Tavik");
    ::RegCloseKey(run);
  }
  ::DeleteFileW(DesktopShortcut().c_str());
  ::DeleteFileW(DesktopShortcut(kChineseProductName).c_str());
  // The folder a test puts in the shortcut's place, should that test have
  // been ended before its own clean-up.
  ::RemoveDirectoryW(DesktopShortcut().c_str());
}

std::vector<std::string> InstallerLog(const TestUserProfile& profile) {
  return ReadLogLines(profile.roaming() + L"\\" + kDataDir +
                      L"\\sdk_storage\\log\\Qorvane3.0-installer.log");
}

// A progress line with "40, " after the prefix yields 40, and a success line yields 100. A log
// that shows progress 100 and then success therefore yields 100 twice.
std::vector<int> LoggedProgress(const std::vector<std::string>& lines) {
  static const std::regex progress(R"(InstallUtils::Install progress (\d+), )");
  std::vector<int> values;
  for (const std::string& line : lines) {
    std::smatch match;
    if (std::regex_search(line, match, progress)) values.push_back(std::stoi(match[1]));
    if (line.find("InstallUtils::Install success, ") != std::string::npos) values.push_back(100);
  }
  return values;
}

int CountLinesContaining(const std::vector<std::string>& lines, const std::string& text) {
  // Counts lines, not occurrences: a line holding the text twice adds one.
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

void CreateFolders(const std::wstring& path) {
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
}

std::vector<std::wstring> InstalledRootTree(const std::vector<std::wstring>& payloadTree) {
  std::vector<std::wstring> names = {kExeName, L"app", L"icon.ico", L"tavik.ini",
                                     L"uninstall.exe"};
  // A payload entry "a\b.txt" is expected at "app\a\b.txt". The sort that follows uses the same
  // ordering as ListTree.
  for (const std::wstring& name : payloadTree) names.push_back(L"app\\" + name);
  std::sort(names.begin(), names.end());
  return names;
}

std::wstring SamplePayloadDir() {
  std::wstring dir = TAVIK_SAMPLE_PAYLOAD_DIR;
  std::replace(dir.begin(), dir.end(), L'/', L'\\');
  return dir;
}

void WriteText(const std::wstring& path, const std::string& text) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  // Binary mode keeps "\n" from being written as "\r\n". The temporary stream is closed at the end
  // of the statement, so the file is complete on return.
  std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
}

namespace {

// Appends in the order the system finds entries. A folder that cannot be opened adds nothing, so a
// missing folder looks like an empty one.
void ListTreeInto(const std::wstring& dir, const std::wstring& prefix,
                  std::vector<std::wstring>& names) {
  WIN32_FIND_DATAW entry = {};
  const Utils::UniqueFindHandle find(::FindFirstFileW((dir + L"\\*").c_str(), &entry));
  if (!find) return;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    names.push_back(prefix + name);
    // A link is listed, never followed: what it points at is not in the tree.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      // The prefix grows with the depth: inside "app" it is "app\", which makes a nested name
      // "app\x".
      ListTreeInto(dir + L"\\" + name, prefix + name + L"\\", names);
    }
  } while (::FindNextFileW(find.get(), &entry));
}

}  // namespace

std::vector<std::wstring> ListTree(const std::wstring& dir) {
  std::vector<std::wstring> names;
  ListTreeInto(dir, L"", names);
  std::sort(names.begin(), names.end());
  return names;
}

bool ReplaceResource(const std::wstring& program, const wchar_t* type, unsigned short id,
                     const std::string& data) {
  // Stays neutral if the program holds no such resource. Otherwise the lookup overwrites it,
  // because an update under a different language would add a second entry beside the old one.
  WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  {
    // The inner scope unloads the program before the update starts, since a file that is still
    // mapped cannot be rewritten.
    const Utils::UniqueModule module(
        ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) return false;
    ::EnumResourceLanguagesW(
        module.get(), type, MAKEINTRESOURCEW(id),
        [](HMODULE, LPCWSTR, LPCWSTR, WORD found, LONG_PTR out) CALLBACK -> BOOL {
          *reinterpret_cast<WORD*>(out) = found;
          // Stops at the first language found.
          return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&language));
  }
  HANDLE update = ::BeginUpdateResourceW(program.c_str(), FALSE);
  if (update == nullptr) return false;
  const bool replaced =
      ::UpdateResourceW(update, type, MAKEINTRESOURCEW(id), language,
                        const_cast<char*>(data.data()), static_cast<DWORD>(data.size())) != FALSE;
  // Ending the update also releases its handle, so it is called after a failed replacement too,
  // then with TRUE to discard the changes.
  return ::EndUpdateResourceW(update, replaced ? FALSE : TRUE) != FALSE && replaced;
}

bool InstallerWithPayload(const std::wstring& path, const std::wstring& payloadArchive) {
  const std::string payload = ReadWholeFile(payloadArchive);
  // The order matters: an empty or unreadable archive fails before anything is copied. An existing
  // file at path is overwritten.
  return !payload.empty() &&
         ::CopyFileW(BuiltProgramPath(L"TavikInstaller.exe").c_str(), path.c_str(), FALSE) &&
         ReplaceResource(path, L"ZIP", 133, payload);
}

std::wstring RecordValue(const std::wstring& line, const std::wstring& key) {
  const std::wstring opening = L"\"" + key + L"\": ";
  size_t at = line.find(opening);
  if (at == std::wstring::npos) return std::wstring();
  at += opening.size();
  // Unquoted values run up to the next comma or brace: for key "pid", the text "pid": 42, gives
  // 42.
  if (at >= line.size() || line[at] != L'"') {
    const size_t end = line.find_first_of(L",}", at);
    return line.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
  }
  std::wstring value;
  for (size_t i = at + 1; i < line.size() && line[i] != L'"'; ++i) {
    // Skips the backslash and takes the next character as it is, so an escaped quote does not end
    // the value and a doubled backslash gives one.
    if (line[i] == L'\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  return value;
}

std::vector<std::wstring> WaitForLaunches(const std::wstring& path, unsigned long timeoutMs,
                                          size_t known) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    std::vector<std::wstring> lines;
    for (const std::string& line : ReadLogLines(path)) {
      if (!line.empty()) lines.push_back(Utils::Utf8ToWide(line));
    }
    // Tested after reading, so a zero timeout still reads once. On timeout the lines found so far
    // are returned, and the caller must check their number.
    if (lines.size() > known || ::GetTickCount64() >= deadline) return lines;
    ::Sleep(100);
  }
}

void EndProcess(unsigned long processId) {
  // SYNCHRONIZE is needed for the wait, as termination may still be in progress when
  // TerminateProcess returns.
  const Utils::UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
  if (!process) return;
  ::TerminateProcess(process.get(), 0);
  ::WaitForSingleObject(process.get(), 10000);
}

bool ProcessEnds(unsigned long processId, unsigned long timeoutMs) {
  const Utils::UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process) return true;  // already gone
  // A timeout of 0 only asks for the current state.
  return ::WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0;
}

}  // namespace lifecycle
