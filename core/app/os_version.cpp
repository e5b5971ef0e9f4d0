#include "app/os_version.h"

#include <atomic>
#include <mutex>

#include "app/safe_library.h"

namespace Utils {

bool IsOsVersionAtLeast(WORD major, WORD minor, WORD servicePackMajor) {
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  info.wServicePackMajor = servicePackMajor;
  DWORDLONG mask = 0;
  mask = ::VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = ::VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = ::VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return ::VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                              mask) != FALSE;
}

namespace {

// Kept until the process ends; null when the signature check refused it.
HMODULE SignedNtdll() {
  static std::once_flag once;
  static HMODULE module = nullptr;
  std::call_once(once, [] { module = LoadMicrosoftSystem32Dll(L"ntdll.dll", 0); });
  return module;
}

}  // namespace

bool GetNtVersionNumbers(DWORD& major, DWORD& minor, DWORD& build) {
  HMODULE ntdll = SignedNtdll();
  if (ntdll == nullptr) return false;
  using RtlGetNtVersionNumbersFn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
  auto getVersion = reinterpret_cast<RtlGetNtVersionNumbersFn>(
      reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetNtVersionNumbers")));
  if (getVersion == nullptr) return false;
  DWORD ma = 0, mi = 0, bu = 0;
  getVersion(&ma, &mi, &bu);
  major = ma;
  minor = mi;
  build = bu & 0xFFFF;  // the upper bits carry the build type (free/checked)
  return true;
}

bool IsVistaOrLater() {
  DWORD major = 0, minor = 0, build = 0;
  return GetNtVersionNumbers(major, minor, build) && major > 5;
}

namespace {

bool ComputeIs64BitSystem() {
  OSVERSIONINFOEXW extended = {};
  extended.dwOSVersionInfoSize = sizeof(extended);
  if (!::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended))) {
    OSVERSIONINFOW basic = {};
    basic.dwOSVersionInfoSize = sizeof(basic);
    if (!::GetVersionExW(&basic)) return false;
  }
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  using GetNativeSystemInfoFn = void(WINAPI*)(SYSTEM_INFO*);
  auto getNativeInfo = kernel ? reinterpret_cast<GetNativeSystemInfoFn>(reinterpret_cast<void*>(
                                    ::GetProcAddress(kernel, "GetNativeSystemInfo")))
                              : nullptr;
  if (getNativeInfo == nullptr) return false;
  SYSTEM_INFO info = {};
  getNativeInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
         info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

}  // namespace

bool Is64BitSystem() {
  // -1 until known. The answer is stored only once it is complete, so a racing
  // thread never reads a provisional value; two racers compute the same answer.
  static std::atomic<int> cached{-1};
  const int known = cached.load();
  if (known >= 0) return known == 1;
  const bool answer = ComputeIs64BitSystem();
  cached.store(answer ? 1 : 0);
  return answer;
}

bool IsRunningUnderWine() {
  // ntdll is mapped into every process; nothing is loaded here.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace Utils
