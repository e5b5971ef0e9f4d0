// Administrator test and starting a process as the desktop user.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "app/elevation.h"
#include "app/safe_library.h"
#include "app/signature.h"
#include "base/unique_resource.h"

namespace {

Utils::UniqueSid AdministratorsSid() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  Utils::UniqueSid sid;
  ::AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                             0, 0, 0, 0, sid.put());
  return sid;
}

// Whether the process token lists the Administrators group as enabled, read
// from the token's groups rather than through the membership check.
bool TokenListsEnabledAdministrators() {
  Utils::UniqueHandle token;
  // Opens the process token, not the thread's, so an impersonating thread would not change this
  // answer.
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return false;
  // The first query passes no buffer and is expected to fail; it only reports the size needed.
  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenGroups, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !::GetTokenInformation(token.get(), TokenGroups, buffer.data(), size, &size)) {
    return false;
  }
  const Utils::UniqueSid admins = AdministratorsSid();
  // The SIDs in the list point into the same buffer, which therefore has to outlive the loop.
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    if (::EqualSid(groups->Groups[i].Sid, admins.get())) {
      // A deny-only group is still listed in the token but grants nothing, so being listed is not
      // enough.
      return (groups->Groups[i].Attributes & SE_GROUP_ENABLED) != 0 &&
             (groups->Groups[i].Attributes & SE_GROUP_USE_FOR_DENY_ONLY) == 0;
    }
  }
  return false;
}

TEST(IsAdmin, AnswersWhatTheProcessTokenHolds) {
  EXPECT_EQ(Utils::IsAdmin(), TokenListsEnabledAdministrators());
}

// A thread that impersonates a token whose Administrators group is for deny
// only (what User Account Control's filtered token holds) is not an admin.
TEST(IsAdmin, FalseUnderAFilteredToken) {
  // Without this, IsAdmin would be false with or without the filter and the test would prove
  // nothing.
  if (!Utils::IsAdmin()) GTEST_SKIP() << "the test account is not an administrator";
  Utils::UniqueHandle token;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(),
                                 TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_IMPERSONATE |
                                     TOKEN_ASSIGN_PRIMARY,
                                 token.put()));
  Utils::UniqueSid admins = AdministratorsSid();
  SID_AND_ATTRIBUTES disabled = {admins.get(), 0};
  Utils::UniqueHandle filtered;
  // The single entry in the list of SIDs to disable makes Administrators deny-only; no privilege
  // is removed and no restricting SID is added.
  if (!::CreateRestrictedToken(token.get(), 0, 1, &disabled, 0, nullptr, 0, nullptr,
                               filtered.put())) {
    GTEST_SKIP() << "the system cannot make a filtered token here, error=" << ::GetLastError();
  }
  ASSERT_TRUE(::ImpersonateLoggedOnUser(filtered.get()));
  // The answer is kept and the thread reverted before anything is checked, so that the checks and
  // the rest of the run use the normal token.
  const bool filteredAnswer = Utils::IsAdmin();
  ::RevertToSelf();
  EXPECT_FALSE(filteredAnswer);
  // IsAdmin has now answered true, false and true in one process, which an answer cached at the
  // first call could not do.
  EXPECT_TRUE(Utils::IsAdmin());
}

TEST(RunAsDesktopUser, StartsNothingWithoutASignedLibraryOrADesktopShell) {
  const bool advapiSigned = Utils::VerifyEmbeddedSignature(Utils::GetSystemDllPath(L"advapi32.dll")) ||
                            Utils::VerifyCatalogSignature(Utils::GetSystemDllPath(L"advapi32.dll"));
  // Either missing condition is enough for a refusal, so the test is skipped only when both are
  // met.
  if (advapiSigned && ::GetShellWindow() != nullptr) {
    GTEST_SKIP() << "a desktop shell runs and advapi32 is signed: the start is covered below";
  }
  // A writable array, because the wide process-creation functions of Windows may change the
  // command line in place.
  wchar_t commandLine[] = L"cmd.exe /c exit 7";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  EXPECT_FALSE(Utils::RunAsDesktopUser(nullptr, commandLine, nullptr, &startup, &info));
  // The structure was zeroed, so null handles show that nothing was started that would need
  // closing.
  EXPECT_EQ(info.hProcess, nullptr);
  EXPECT_EQ(info.hThread, nullptr);
}

TEST(RunAsDesktopUser, StartsAProcessWithTheShellUsersToken) {
  const std::wstring advapi = Utils::GetSystemDllPath(L"advapi32.dll");
  if (!Utils::VerifyEmbeddedSignature(advapi) && !Utils::VerifyCatalogSignature(advapi)) {
    GTEST_SKIP() << "advapi32 is not signed here (Wine): the loader refuses it";
  }
  if (::GetShellWindow() == nullptr) GTEST_SKIP() << "no desktop shell window runs";
  if (!Utils::IsAdmin()) GTEST_SKIP() << "only an elevated process may take the shell's token";
  wchar_t commandLine[] = L"cmd.exe /c exit 7";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(Utils::RunAsDesktopUser(nullptr, commandLine, nullptr, &startup, &info));
  // Both handles belong to the caller; they are wrapped before the next ASSERT can leave the test.
  Utils::UniqueHandle process(info.hProcess);
  Utils::UniqueHandle thread(info.hThread);
  ASSERT_EQ(::WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  ::GetExitCodeProcess(process.get(), &code);
  // 7 differs from the initial 0, so a failed exit code query cannot pass for success.
  EXPECT_EQ(code, 7u);
}

}  // namespace
