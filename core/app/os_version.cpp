/*
 * Answers version questions in two separate ways: the system compares itself with a wanted
 * version, or the numbers are read through an export of a signature-checked ntdll. IsVistaOrLater
 * builds on the second way, so it also gives false when the numbers cannot be read.
 */
#include "app/os_version.h"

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
  // The parts are compared in order, a lesser one only when the greater are equal: a system 10.0
  // passes for (6, 2, 0) although its minor 0 is below 2.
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
  // Threads that arrive during the first load wait here, so none reads module before it is set.
  std::call_once(once, [] { module = LoadMicrosoftSystem32Dll(L"ntdll.dll", 0); });
  return module;
}

}  // namespace

bool GetNtVersionNumbers(DWORD& major, DWORD& minor, DWORD& build) {
  // On a false return the three outputs keep the caller's values.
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
  // For example, 0xF0004A61 gives 0x4A61, build 19041.
  build = bu & 0xFFFF;  // the upper bits carry the build type (free/checked)
  return true;
}

bool IsVistaOrLater() {
  DWORD major = 0, minor = 0, build = 0;
  return GetNtVersionNumbers(major, minor, build) && major > 5;
}

bool IsRunningUnderWine() {
  // ntdll is mapped into every process; nothing is loaded here.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace Utils
