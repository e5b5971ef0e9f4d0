#include "installed_product.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace lifecycle {

std::wstring DesktopShortcut() {
  wchar_t desktop[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop);
  return std::wstring(desktop) + L"\\Qorvane3.0.lnk";
}

void ClearProductRecords() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kProductKey);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kProductKey);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kDeprecatedUninstallKey);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kDeprecatedUninstallKey);
  HKEY run = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
    ::RegDeleteValueW(run, kRunValue);
    ::RegDeleteValueW(run, L"Tavik");
    ::RegCloseKey(run);
  }
  ::DeleteFileW(DesktopShortcut().c_str());
}

std::vector<std::string> InstallerLog(const TestUserProfile& profile) {
  return ReadLogLines(profile.roaming() + L"\\" + kDataDir +
                      L"\\sdk_storage\\log\\Qorvane3.0-installer.log");
}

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
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

void CreateFolders(const std::wstring& path) {
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
}

std::vector<std::wstring> ListTree(const std::wstring& dir) {
  std::vector<std::wstring> names;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::wstring name = std::filesystem::relative(it->path(), dir, error).wstring();
    std::replace(name.begin(), name.end(), L'/', L'\\');
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace lifecycle
