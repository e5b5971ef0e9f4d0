#include "network_check.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "base/format.h"
#include "base/string_util.h"

namespace {

// The errors that mean "this protocol or address family is not installed".
bool FamilyUnavailable(int error) {
  return error == WSAEPROTONOSUPPORT || error == WSAESOCKTNOSUPPORT ||
         error == WSAEPFNOSUPPORT || error == WSAEAFNOSUPPORT;
}

struct FamilyStage {
  int family;
  const char* suffix;  // "" for IPv4, "6" for IPv6
  int socketResult;
  int getOptionResult;
  int closeResult;
};

// Opens, inspects and closes one TCP socket of the family; 0 or the stage's result.
int CheckFamily(const FamilyStage& stage, char* text, int size) {
  const SOCKET s = ::socket(stage.family, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    const int error = ::WSAGetLastError();
    if (FamilyUnavailable(error)) return 0;
    std::snprintf(text, size, "socket%s(errno=%d)", stage.suffix, error);
    return stage.socketResult;
  }
  WSAPROTOCOL_INFOW info;
  int length = sizeof(info);
  if (::getsockopt(s, SOL_SOCKET, SO_PROTOCOL_INFOW, reinterpret_cast<char*>(&info), &length) ==
      SOCKET_ERROR) {
    std::snprintf(text, size, "getsockopt%s(errno=%d)", stage.suffix, ::WSAGetLastError());
    ::closesocket(s);
    return stage.getOptionResult;
  }
  if (::closesocket(s) == SOCKET_ERROR) {
    std::snprintf(text, size, "closesocket%s(errno=%d)", stage.suffix, ::WSAGetLastError());
    return stage.closeResult;
  }
  return 0;
}

// "网络模块初始化异常，%s" in the GBK code page (936), as the Chinese edition
// has always carried it.
constexpr char kChineseFormatGbk[] =
    "\xCD\xF8\xC2\xE7\xC4\xA3\xBF\xE9\xB3\xF5\xCA\xBC\xBB\xAF\xD2\xEC\xB3\xA3\xA3\xAC%s";
constexpr UINT kGbkCodePage = 936;

}  // namespace

bool StartedInSafeMode() {
  // The kernel's page shared read-only with every process, at the same address
  // in 32- and 64-bit processes, holds the boot mode in its SafeBootMode field
  // (KUSER_SHARED_DATA in the driver kit's headers). GetSystemMetrics
  // (SM_CLEANBOOT) answers the same but needs the window library, whose loading
  // costs the launch more than the rest of the check.
  constexpr uintptr_t kSharedUserData = 0x7FFE0000;
  constexpr uintptr_t kSafeBootModeOffset = 0x2EC;
  return *reinterpret_cast<const volatile BYTE*>(kSharedUserData + kSafeBootModeOffset) != 0;
}

int CheckNetworkModule(char* text, int size) {
  if (StartedInSafeMode()) {
    std::snprintf(text, size, "safe_mode_skip");
    return 0;
  }
  WSADATA data;
  if (const int result = ::WSAStartup(MAKEWORD(2, 2), &data); result != 0) {
    std::snprintf(text, size, "WSAStartup(errno=%d)", result);
    return -1;
  }
  for (const FamilyStage& stage : {FamilyStage{AF_INET, "", -4, -2, -3},
                                   FamilyStage{AF_INET6, "6", -7, -5, -6}}) {
    if (const int result = CheckFamily(stage, text, size); result != 0) return result;
  }
  std::snprintf(text, size, "success");
  return 0;
}

std::wstring NetworkFailureMessage(const char* checkText, LANGID uiLanguage) {
  const std::wstring detail = Utils::AnsiToWide(checkText == nullptr ? "" : checkText);
  if (PRIMARYLANGID(uiLanguage) == LANG_CHINESE) {
    // Decoded from GBK explicitly, so the text reads right whatever the
    // system's ANSI code page is.
    wchar_t format[64] = {};
    if (::MultiByteToWideChar(kGbkCodePage, 0, kChineseFormatGbk, -1, format, 64) > 0) {
      return Utils::FormatString(format, detail.c_str());
    }
  }
  return Utils::FormatString(L"Network module initialization exception, %s", detail.c_str());
}
