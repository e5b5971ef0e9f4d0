// What one install of the built-in sample leaves for the current user, and a
// fixture that clears it before and after each test. The records live in the
// prefix's shared HKEY_CURRENT_USER and the shared desktop, so every test of
// this program holds one CTest resource lock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace lifecycle {

constexpr wchar_t kProductKey[] = L"Software\\Mirelo-qorvane";
constexpr wchar_t kUninstallKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mirelo-qorvane";
constexpr wchar_t kDeprecatedUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavik";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"Mirelo-qorvane";
// The product's registry name (product_info_key), which also names its install lock.
constexpr wchar_t kProductInfoKey[] = L"Mirelo-qorvane";
constexpr wchar_t kExeName[] = L"Qorvane3.0.exe";
constexpr wchar_t kDataDir[] = L"TavikShell-ka-qorvane";

// The product's display name in Chinese; English and Japanese use kExeName's stem.
constexpr wchar_t kChineseProductName[] = L"\u67ef\u6c83\u5185" L"3.0";

// The desktop shortcut named after the product's display name (the English
// one unless given); the desktop is shared by all tests.
std::wstring DesktopShortcut(const std::wstring& productName = L"Qorvane3.0");

// The built-in sample's files as the build lays them out for packing.
std::wstring SamplePayloadDir();

// Removes every per-user record and shortcut an install may have left.
void ClearProductRecords();

// Lines of the installer log of a profile.
std::vector<std::string> InstallerLog(const TestUserProfile& profile);

// Progress values in the order the log's "InstallUtils::Install progress"
// and "success" lines show them.
std::vector<int> LoggedProgress(const std::vector<std::string>& lines);

int CountLinesContaining(const std::vector<std::string>& lines, const std::string& text);

// Creates the folder with its parents.
void CreateFolders(const std::wstring& path);

// Writes text as the whole file, creating its folders.
void WriteText(const std::wstring& path, const std::string& text);

// Names (relative paths, '\'-separated) of all files and folders under dir,
// sorted; a link is listed but not followed.
std::vector<std::wstring> ListTree(const std::wstring& dir);

// ListTree of an install root that a clean install of a payload with the
// given tree leaves: launcher, uninstaller, icon, version file and "app".
std::vector<std::wstring> InstalledRootTree(const std::vector<std::wstring>& payloadTree);

// Replaces the data of resource type/id in a program file (a copy of one of
// ours), in the language the program already holds it in.
bool ReplaceResource(const std::wstring& program, const wchar_t* type, unsigned short id,
                     const std::string& data);

// Copies the built installer to path and gives the copy another payload.
bool InstallerWithPayload(const std::wstring& path, const std::wstring& payloadArchive);

// The value of "key" in one line of the sample application's launch record
// (a JSON object whose strings escape only '"' and '\').
std::wstring RecordValue(const std::wstring& line, const std::wstring& key);

// The sample application's launch records written so far, waiting up to
// timeoutMs for more than `known` of them.
std::vector<std::wstring> WaitForLaunches(const std::wstring& path, unsigned long timeoutMs,
                                          size_t known = 0);

// Ends the process and waits (at most 10 s) until it is gone.
void EndProcess(unsigned long processId);

// Whether the process ends (or has ended) within timeoutMs.
bool ProcessEnds(unsigned long processId, unsigned long timeoutMs);

class ProductTest : public ::testing::Test {
 protected:
  ProductTest() : m_profile(L"product") {
    // A real profile has its start menu's Programs folder.
    CreateFolders(m_profile.roaming() + L"\\Microsoft\\Windows\\Start Menu\\Programs");
  }
  void SetUp() override { ClearProductRecords(); }
  void TearDown() override { ClearProductRecords(); }

  // The default install root of the profile: %LOCALAPPDATA%\Qorvane3.0.
  std::wstring DefaultRoot() const { return m_profile.local() + L"\\Qorvane3.0"; }
  ProgramRun Installer(const std::wstring& arguments) const {
    return m_profile.Run(BuiltProgramPath(L"TavikInstaller.exe"), arguments);
  }

  TestUserProfile m_profile;
};

}  // namespace lifecycle
