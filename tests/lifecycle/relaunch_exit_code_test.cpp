// The installer's command-line run that relaunches itself, run as a user runs
// it: it waits for the relaunched process and ends with that process's exit
// code, and ends with 5 or 6 only when the relaunch could not be started or
// its result could not be read.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

#include "app/elevation.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "installed_product.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

// A primary token like this process's with the Administrators group for deny
// only, as User Account Control gives an administrator's unelevated programs.
Utils::UniqueHandle FilteredToken() {
  Utils::UniqueHandle own;
  if (!::OpenProcessToken(::GetCurrentProcess(),
                          TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY, own.put())) {
    return Utils::UniqueHandle();
  }
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  Utils::UniqueSid administrators;
  if (!::AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  administrators.put())) {
    return Utils::UniqueHandle();
  }
  SID_AND_ATTRIBUTES denyOnly = {administrators.get(), 0};
  Utils::UniqueHandle filtered;
  if (!::CreateRestrictedToken(own.get(), 0, 1, &denyOnly, 0, nullptr, 0, nullptr,
                               filtered.put())) {
    return Utils::UniqueHandle();
  }
  return filtered;
}

using RelaunchExitCode = ProductTest;

struct AdminRelaunchCase {
  const char* name;
  bool refusedTarget;  // the profile's TEMP, which no install may use
  unsigned long exitCode;
};

class AdminRelaunch : public RelaunchExitCode,
                      public ::testing::WithParamInterface<AdminRelaunchCase> {};

// Started without administrator rights and asked for them, the installer
// starts itself through the shell's "runas" and ends with the code of the
// elevated run: the install's success, or its refusal of the folder (14).
TEST_P(AdminRelaunch, EndsWithTheRelaunchedRunsCode) {
  const AdminRelaunchCase& c = GetParam();
  const Utils::UniqueHandle token = FilteredToken();
  if (!token) GTEST_SKIP() << "no filtered token here, error=" << ::GetLastError();
  std::wstring arguments = L"--command=quiet_install --as_admin_user --lang=en";
  if (c.refusedTarget) arguments += L" --target_dir=" + m_profile.temp();

  RunningProgram installer = m_profile.StartWithToken(
      token.get(), BuiltProgramPath(L"TavikInstaller.exe"), arguments);
  ASSERT_TRUE(installer.started());
  ASSERT_TRUE(installer.Wait(120000));
  EXPECT_EQ(installer.exitCode(), c.exitCode);

  const std::vector<std::string> log = InstallerLog(m_profile);
  // Two runs wrote the log: the relaunched one did the work, the first waited.
  EXPECT_EQ(CountLinesContaining(log, "CApplication::_RunInstallQuiet, install to"), 1);
  EXPECT_EQ(CountLinesContaining(log, "CInstallApp::_WaitForRelaunched, relaunched process "
                                      "ended, exit code " +
                                          std::to_string(c.exitCode)),
            1);
  EXPECT_EQ(fs::exists(DefaultRoot() + L"\\tavik.ini"), !c.refusedTarget);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdminRelaunch,
                         ::testing::Values(AdminRelaunchCase{"Installs", false, 0},
                                           AdminRelaunchCase{"RefusesTheFolder", true, 14}),
                         [](const ::testing::TestParamInfo<AdminRelaunchCase>& info) {
                           return info.param.name;
                         });

// An elevated run asked to go on as the desktop user, where that start cannot
// be made (no desktop shell, or a system library that fails its signature
// check, as under Wine): the run ends with 5 and installs nothing, rather than
// doing the work as the wrong user.
TEST_F(RelaunchExitCode, DesktopUserRelaunchThatCannotStartEnds5) {
  if (!Utils::IsAdmin()) GTEST_SKIP() << "only an elevated run relaunches as the desktop user";
  if (::GetShellWindow() != nullptr) {
    GTEST_SKIP() << "a desktop shell runs: the relaunch may start here";
  }
  const ProgramRun run = Installer(L"--command=quiet_install --as_desktop_user --lang=en");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 5u);

  const std::vector<std::string> log = InstallerLog(m_profile);
  EXPECT_EQ(CountLinesContaining(log, "CInstallApp::_CheckRunAsDesktopUser, RunAsDesktopUser "
                                      "failed"),
            1);
  EXPECT_EQ(CountLinesContaining(log, "CApplication::_RunInstallQuiet"), 0);
  EXPECT_FALSE(fs::exists(DefaultRoot()));
}

}  // namespace
}  // namespace lifecycle
