// The product's whole life for one user, as the user lives it: the quiet
// install of the built-in sample, a start through the installed launcher, and
// the removal started the way the list of installed programs starts it.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installed_product.h"
#include "registry_sandbox.h"
#include "path_util.h"
#include "string_util.h"
#include "uninstaller_run.h"
#include "unique_resource.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

// The value of "key" in one line of the sample application's launch record
// (a JSON object whose strings escape only '"' and '\').
std::wstring RecordValue(const std::wstring& line, const std::wstring& key) {
  const std::wstring opening = L"\"" + key + L"\": ";
  size_t at = line.find(opening);
  if (at == std::wstring::npos) return std::wstring();
  at += opening.size();
  if (at >= line.size() || line[at] != L'"') {
    const size_t end = line.find_first_of(L",}", at);
    return line.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
  }
  std::wstring value;
  for (size_t i = at + 1; i < line.size() && line[i] != L'"'; ++i) {
    if (line[i] == L'\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  return value;
}

// The launch records written so far, waiting up to timeoutMs for the first.
std::vector<std::wstring> WaitForLaunches(const std::wstring& path, DWORD timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    std::vector<std::wstring> lines;
    for (const std::string& line : ReadLogLines(path)) {
      if (!line.empty()) lines.push_back(Utils::Utf8ToWide(line));
    }
    if (!lines.empty() || ::GetTickCount64() >= deadline) return lines;
    ::Sleep(100);
  }
}

bool ProcessEnds(DWORD processId, DWORD timeoutMs) {
  const Utils::UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process) return true;  // already gone
  return ::WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0;
}

using ProductLifecycle = ProductTest;

TEST_F(ProductLifecycle, InstallLaunchAndUninstallLeaveNothingBehind) {
  ASSERT_EQ(Installer(L"--command=quiet_install --lang=en").exitCode, 0u);
  const std::wstring root = DefaultRoot();
  const std::wstring dataDir = m_profile.roaming() + L"\\" + kDataDir;
  const std::wstring startMenuShortcut =
      m_profile.roaming() + L"\\Microsoft\\Windows\\Start Menu\\Programs\\Qorvane3.0.lnk";
  ASSERT_TRUE(fs::exists(DesktopShortcut()));
  ASSERT_TRUE(fs::exists(startMenuShortcut));

  // The launcher in the root starts the version directory's application with
  // the options as given, then the start time; the application stays open.
  const std::wstring options = L"--open=\"two words.txt\" --lang=en --sample_exit_after=120000";
  const ProgramRun launcher = m_profile.Run(root + L"\\" + kExeName, options);
  ASSERT_TRUE(launcher.started);
  EXPECT_EQ(launcher.exitCode, 0u);
  const std::vector<std::wstring> launches =
      WaitForLaunches(dataDir + L"\\sample-app\\launches.txt", 20000);
  ASSERT_EQ(launches.size(), 1u) << "the sample application did not start once";
  const std::wstring& record = launches.front();
  const std::wstring exe = root + L"\\app\\" + kExeName;
  const std::wstring commandLine = RecordValue(record, L"command_line");
  EXPECT_TRUE(Utils::StartsWith(commandLine, L"\"" + exe + L"\" " + options + L" --start_time="))
      << Utils::WideToUtf8(commandLine);
  EXPECT_EQ(RecordValue(record, L"exe"), exe);
  EXPECT_EQ(Utils::AppendSlash(RecordValue(record, L"cwd")), root + L"\\app\\");
  EXPECT_EQ(RecordValue(record, L"NODE_OPTIONS"), L" ");
  const DWORD applicationId = static_cast<DWORD>(std::stoul(RecordValue(record, L"pid")));

  // Removal as the list of installed programs starts it: the registered
  // uninstaller with the quiet option, which hands over to a copy in TEMP.
  const RegistryValue uninstallString =
      ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString");
  ASSERT_EQ(uninstallString.text, root + L"\\uninstall.exe");
  ASSERT_TRUE(m_profile.Run(uninstallString.text, L"--quiet").started);
  const CopiedRun copy = WaitForCopiedUninstaller(m_profile.temp());
  ASSERT_TRUE(copy.found) << "no copy of the uninstaller ran in TEMP";
  EXPECT_TRUE(copy.ended);

  EXPECT_TRUE(ProcessEnds(applicationId, 10000)) << "the sample application still runs";
  EXPECT_FALSE(fs::exists(root)) << "left in the root: " << ListTree(root).size() << " entries";
  EXPECT_FALSE(fs::exists(dataDir));
  EXPECT_FALSE(fs::exists(DesktopShortcut()));
  EXPECT_FALSE(fs::exists(startMenuShortcut));
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).exists());

  const std::vector<std::wstring> messages = ReadLogMessages(UninstallerLogPath(m_profile.temp()));
  ASSERT_GE(messages.size(), 2u);
  EXPECT_TRUE(Utils::StartsWith(messages[messages.size() - 2],
                                L"UninstallUtils::Uninstall remove direcotry '" +
                                    AsLogged(root + L"\\") + L"', succ=1, error="))
      << Utils::WideToUtf8(messages[messages.size() - 2]);
  EXPECT_EQ(messages.back(), L"UninstallUtils::Uninstall success, ");
  // The copy waits in TEMP for the next restart; the test takes it off that list.
  EXPECT_TRUE(TakePendingRestartDeletion(copy.path));
}

}  // namespace
}  // namespace lifecycle
