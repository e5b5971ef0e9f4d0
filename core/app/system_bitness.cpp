#include "app/system_bitness.h"

#include <windows.h>

#include <atomic>

namespace Utils {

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

}  // namespace Utils
