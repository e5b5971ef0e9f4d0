// The launcher's check that the sockets layer works before it starts the
// application (a broken network stack makes the application fail obscurely).
#pragma once

#include <string>

// 0 when sockets work or the system runs in safe mode; -1 WSAStartup, -2/-3/-4
// getsockopt/closesocket/socket for IPv4, -5/-6/-7 the same for IPv6. text
// receives "success", "safe_mode_skip" or the failing call with its error.
// IPv4 or IPv6 missing altogether is not a failure.
int CheckNetworkModule(char* text, int size);

// The message shown for a failed check: Chinese for a Chinese UI language,
// English otherwise, with the check's text filled in.
std::wstring NetworkFailureMessage(const char* checkText);
