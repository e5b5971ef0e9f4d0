#include "installed_product.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "unique_resource.h"

namespace lifecycle {

std::wstring DesktopShortcut(const std::wstring& productName) {
  wchar_t desktop[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop);
  return std::wstring(desktop) + L"\\" + productName + L".lnk";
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
  ::DeleteFileW(DesktopShortcut(kChineseProductName).c_str());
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

std::vector<std::wstring> InstalledRootTree(const std::vector<std::wstring>& payloadTree) {
  std::vector<std::wstring> names = {kExeName, L"app", L"icon.ico", L"tavik.ini",
                                     L"uninstall.exe"};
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
  std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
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

bool ReplaceResource(const std::wstring& program, const wchar_t* type, unsigned short id,
                     const std::string& data) {
  WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  {
    const Utils::UniqueModule module(
        ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) return false;
    ::EnumResourceLanguagesW(
        module.get(), type, MAKEINTRESOURCEW(id),
        [](HMODULE, LPCWSTR, LPCWSTR, WORD found, LONG_PTR out) -> BOOL {
          *reinterpret_cast<WORD*>(out) = found;
          return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&language));
  }
  HANDLE update = ::BeginUpdateResourceW(program.c_str(), FALSE);
  if (update == nullptr) return false;
  const bool replaced =
      ::UpdateResourceW(update, type, MAKEINTRESOURCEW(id), language,
                        const_cast<char*>(data.data()), static_cast<DWORD>(data.size())) != FALSE;
  return ::EndUpdateResourceW(update, replaced ? FALSE : TRUE) != FALSE && replaced;
}

bool InstallerWithPayload(const std::wstring& path, const std::wstring& payloadArchive) {
  const std::string payload = ReadWholeFile(payloadArchive);
  return !payload.empty() &&
         ::CopyFileW(BuiltProgramPath(L"TavikInstaller.exe").c_str(), path.c_str(), FALSE) &&
         ReplaceResource(path, L"ZIP", 133, payload);
}

}  // namespace lifecycle
