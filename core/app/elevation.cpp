/*
 * Answers whether the program runs with administrator rights, and starts a process as the user who
 * owns the desktop instead of as the current account. For the latter, RunAsDesktopUser finds the
 * system function, enables the privilege it needs, and copies the token of the shell's process.
 * Each step must succeed before the next, and a failure returns false without starting anything.
 */
#include "app/elevation.h"

#include <mutex>

#include "app/safe_library.h"
#include "base/unique_resource.h"

namespace Utils {

bool IsAdmin() {
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  UniqueSid administrators;
  if (!::AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  administrators.put())) {
    return false;
  }
  BOOL member = FALSE;
  // A null token makes the system check the calling thread's own identity. Under UAC, an
  // administrator's unelevated token holds the group for denial only, so the answer is false until
  // the process is elevated.
  return ::CheckTokenMembership(nullptr, administrators.get(), &member) && member;
}

namespace {

using CreateProcessWithTokenFn = BOOL(WINAPI*)(HANDLE, DWORD, LPCWSTR, LPWSTR, DWORD, LPVOID,
                                               LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION);

// advapi32 is loaded through the signature check once per process and kept.
CreateProcessWithTokenFn CreateProcessWithTokenEntry() {
  static std::once_flag once;
  static HMODULE advapi = nullptr;
  // A failed load is remembered as well: later calls see null and do not try again. The module is
  // never freed, so the returned function pointer stays valid until the process ends.
  std::call_once(once, [] { advapi = LoadMicrosoftSystem32Dll(L"advapi32.dll", 0); });
  if (advapi == nullptr) return nullptr;
  return reinterpret_cast<CreateProcessWithTokenFn>(
      reinterpret_cast<void*>(::GetProcAddress(advapi, "CreateProcessWithTokenW")));
}

// CreateProcessWithTokenW needs the privilege to raise quotas.
bool EnableIncreaseQuotaPrivilege() {
  UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, token.put())) {
    return false;
  }
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  // Adjusting can only switch on a privilege that the token already holds; it cannot add one.
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!::LookupPrivilegeValueW(nullptr, SE_INCREASE_QUOTA_NAME,
                               &privileges.Privileges[0].Luid)) {
    return false;
  }
  ::SetLastError(ERROR_SUCCESS);
  ::AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
  // ERROR_NOT_ALL_ASSIGNED arrives with a successful return: only the last
  // error tells.
  return ::GetLastError() == ERROR_SUCCESS;
}

UniqueHandle DuplicateDesktopUserToken() {
  HWND shell = ::GetShellWindow();
  // Without a running shell there is no desktop user to borrow from, and the empty handle makes
  // RunAsDesktopUser fail.
  if (shell == nullptr) return UniqueHandle();
  DWORD shellProcessId = 0;
  ::GetWindowThreadProcessId(shell, &shellProcessId);
  if (shellProcessId == 0) return UniqueHandle();
  UniqueHandle shellProcess(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, shellProcessId));
  if (!shellProcess) return UniqueHandle();
  UniqueHandle shellToken;
  if (!::OpenProcessToken(shellProcess.get(), TOKEN_DUPLICATE, shellToken.put())) {
    return UniqueHandle();
  }
  UniqueHandle primary;
  constexpr DWORD kAccess = TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE |
                            TOKEN_ADJUST_DEFAULT | TOKEN_ADJUST_SESSIONID;
  // Starting a process takes a primary token, so the copy is made as one, with the access rights
  // that the start needs. The shell's own token is opened for duplication only.
  if (!::DuplicateTokenEx(shellToken.get(), kAccess, nullptr, SecurityImpersonation,
                          TokenPrimary, primary.put())) {
    return UniqueHandle();
  }
  return primary;
}

}  // namespace

bool RunAsDesktopUser(const wchar_t* applicationName, wchar_t* commandLine,
                      const wchar_t* workingDirectory, STARTUPINFOW* startupInfo,
                      PROCESS_INFORMATION* processInfo) {
  const CreateProcessWithTokenFn createProcessWithToken = CreateProcessWithTokenEntry();
  if (createProcessWithToken == nullptr) return false;
  if (!EnableIncreaseQuotaPrivilege()) return false;
  UniqueHandle token = DuplicateDesktopUserToken();
  if (!token) return false;
  // On success the caller owns the process and thread handles in processInfo and must close both.
  // The command line has to be a writable buffer, because the system may modify it during the
  // call.
  return createProcessWithToken(token.get(), 0, applicationName, commandLine, 0, nullptr,
                                workingDirectory, startupInfo, processInfo) != FALSE;
}

}  // namespace Utils
