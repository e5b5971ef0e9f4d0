// A failed step of the install procedure logs the system error of the call
// that failed, carried back with the helper's result, not whatever the
// thread's last error holds by the time the line is written (after the
// helper's own log lines, clean-up and COM shutdown).
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "base/string_util.h"
#include "in_process_installer.h"
#include "installed_product.h"
#include "procedure/install_config.h"
#include "procedure/install_procedure.h"
#include "registry_sandbox.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

class InstallFailureCauses : public InProcessInstaller {
 protected:
  int Install(const std::wstring& root) {
    CInstallConfig config;
    config.m_installDir = root;
    return InstallUtils::Install(MakeInstallRequest(*g_app, config),
                                 [](int, const std::wstring&) {});
  }
  int LogLines(const std::wstring& text) const {
    return CountLinesContaining(InstallerLog(m_profile), Utils::WideToUtf8(text));
  }
  std::wstring FallbackDir() const { return m_profile.roaming() + L"\\TavikInstTemp"; }
};

TEST_F(InstallFailureCauses, EachFailedStepLogsTheErrorOfItsOwnCall) {
  // Each case blocks one step with a folder (or a file) where the step writes;
  // `line` is the step's log line with the root written as '|'.
  const struct {
    const char* name;
    std::function<void(const std::wstring& root)> block;
    int result;
    std::wstring line;
  } cases[] = {
      {"small archive over a folder",
       [](const std::wstring& root) { CreateFolders(root + L"\\icon.ico"); },
       InstallerExit::kInstallSmallArchiveFailed.result,
       L"InstallUtils::Install failed, unzip raw.zip to '|' failed, error=5"},
      {"fallback folder taken by a file",
       [this](const std::wstring&) {
         CreateFolders(m_profile.temp() + L"\\raw.zip");
         WriteText(FallbackDir(), "a file");
       },
       InstallerExit::kInstallReleaseArchivesFailed.result,
       L"/TavikInstTemp' failed, error=183"},
      {"fallback archive over a folder",
       [this](const std::wstring&) {
         CreateFolders(m_profile.temp() + L"\\raw.zip");
         CreateFolders(FallbackDir() + L"\\raw.zip");
       },
       InstallerExit::kInstallReleaseArchivesFailed.result,
       L"InstallUtils::Install release raw.zip to '" + m_profile.roaming() +
           L"\\TavikInstTemp\\' failed, error=5"},
      {"uninstaller over a folder",
       [](const std::wstring& root) { CreateFolders(root + L"\\uninstall.exe.partial"); },
       InstallerExit::kInstallReleaseUninstallerFailed.result,
       L"InstallUtils::Install failed, release uninstaller to '|\\uninstall.exe' failed, error=5"},
      {"version file over a folder",
       [](const std::wstring& root) { CreateFolders(root + L"\\tavik.ini"); },
       InstallerExit::kInstallVersionFileFailed.result,
       L"InstallUtils::Install failed, write version to '|\\tavik.ini' failed, error=5"},
      {"desktop shortcut over a folder",
       [](const std::wstring&) { CreateFolders(DesktopShortcut()); },
       InstallerExit::kInstallDesktopShortcutFailed.result,
       L"Qorvane3.0.lnk' failed, error=5"},
      // Not a failure: the line is written whatever the outcome, and a delete
      // that worked has no error to show.
      {"old launcher deleted",
       [](const std::wstring& root) { WriteText(root + L"\\Tavik.exe", "old"); },
       InstallUtils::kInstallOk,
       L"InstallUtils::Install delete old agent exe '|\\Tavik.exe, error=0"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring root = m_profile.local() + L"\\Cause" + std::to_wstring(++index);
    c.block(root);
    std::wstring line = c.line;
    if (const size_t bar = line.find(L'|'); bar != std::wstring::npos) line.replace(bar, 1, root);

    EXPECT_EQ(Install(root), c.result);
    EXPECT_EQ(LogLines(line), 1) << Utils::WideToUtf8(line);

    std::error_code ignored;
    fs::remove_all(m_profile.temp() + L"\\raw.zip", ignored);
    fs::remove_all(FallbackDir(), ignored);
    fs::remove_all(DesktopShortcut(), ignored);
  }
}

TEST_F(InstallFailureCauses, RecordsThatCannotBeWrittenLogTheRegistrysStatus) {
  // This process's HKEY_CURRENT_USER is a sandbox key whose Software key is
  // volatile: the registry refuses to create a lasting key below it.
  ScopedUserHive hive(L"cause");
  ASSERT_TRUE(hive.ok());
  Utils::UniqueRegKey software;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, software.put(), nullptr),
            ERROR_SUCCESS);

  EXPECT_EQ(Install(m_profile.local() + L"\\Records"), InstallUtils::kInstallOk);
  EXPECT_EQ(LogLines(L"InstallUtils::Install warn, save info to reg "
                     L"'HKEY_CURRENT_USER\\Software\\Mirelo-qorvane' failed, error=1021"),
            1);
  EXPECT_EQ(LogLines(L"InstallUtils::Install warn, add auto run item Mirelo-qorvane failed, "
                     L"error=1021"),
            1);
}

}  // namespace
}  // namespace lifecycle
