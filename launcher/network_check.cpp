#include "network_check.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>

#include "string_util.h"

namespace {

// The errors that mean "this address family is not installed".
bool FamilyUnavailable(int error) {
  return error == WSAEPROTONOSUPPORT || error == WSAESOCKTNOSUPPORT ||
         error == WSAEPFNOSUPPORT || error == WSAEAFNOSUPPORT;
}

// Opens, inspects and closes one TCP socket of the family; 0 or the stage's code.
int CheckFamily(int family, const char* suffix, int socketCode, int getOptCode, int closeCode,
                char* text, int size) {
  SOCKET s = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    const int error = ::WSAGetLastError();
    if (FamilyUnavailable(error)) return 0;
    std::snprintf(text, size, "socket%s(errno=%d)", suffix, error);
    return socketCode;
  }
  WSAPROTOCOL_INFOW info;
  int length = sizeof(info);
  if (::getsockopt(s, SOL_SOCKET, SO_PROTOCOL_INFOW, reinterpret_cast<char*>(&info), &length) ==
      SOCKET_ERROR) {
    std::snprintf(text, size, "getsockopt%s(errno=%d)", suffix, ::WSAGetLastError());
    ::closesocket(s);
    return getOptCode;
  }
  if (::closesocket(s) == SOCKET_ERROR) {
    std::snprintf(text, size, "closesocket%s(errno=%d)", suffix, ::WSAGetLastError());
    return closeCode;
  }
  return 0;
}

}  // namespace

int CheckNetworkModule(char* text, int size) {
  if (::GetSystemMetrics(SM_CLEANBOOT) != 0) {
    std::snprintf(text, size, "safe_mode_skip");
    return 0;
  }
  WSADATA data;
  if (const int result = ::WSAStartup(MAKEWORD(2, 2), &data); result != 0) {
    std::snprintf(text, size, "WSAStartup(errno=%d)", result);
    return -1;
  }
  if (int code = CheckFamily(AF_INET, "", -4, -2, -3, text, size); code != 0) return code;
  if (int code = CheckFamily(AF_INET6, "6", -7, -5, -6, text, size); code != 0) return code;
  std::snprintf(text, size, "success");
  return 0;
}

std::wstring NetworkFailureMessage(const char* checkText) {
  const std::wstring detail = Utils::AnsiToWide(checkText);
  if (PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_CHINESE) {
    // "网络模块初始化异常，" in the GBK code page, as the Chinese edition ships it.
    static const char kChineseGbk[] =
        "\xCD\xF8\xC2\xE7\xC4\xA3\xBF\xE9\xB3\xF5\xCA\xBC\xBB\xAF\xD2\xEC\xB3\xA3\xA3\xAC";
    wchar_t prefix[64] = {};
    ::MultiByteToWideChar(936, 0, kChineseGbk, -1, prefix, 64);
    return prefix + detail;
  }
  return L"Network module initialization exception, " + detail;
}
