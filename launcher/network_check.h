// The launcher's check that the sockets layer works before it starts the
// application: a broken network stack (a damaged protocol catalogue) makes the
// application fail in ways that are hard to trace, so the user is told first.
#pragma once

#include <windows.h>

#include <string>

// 0 when sockets work or the system runs in safe mode (nothing checked); -1
// WSAStartup; -4, -2, -3 socket, getsockopt, closesocket for IPv4; -7, -5, -6
// the same for IPv6. text (size bytes) receives "success", "safe_mode_skip"
// or the failing call with its error, e.g. "socket6(errno=10055)". An address
// family that is not installed at all is passed over. The sockets layer is
// left started.
int CheckNetworkModule(char* text, int size);

// Whether Windows was started in safe mode (any kind), as
// GetSystemMetrics(SM_CLEANBOOT) tells it, without loading the window library.
bool StartedInSafeMode();

// The message for a failed check with its text: Chinese when uiLanguage (the
// user's default UI language) is a Chinese one, English otherwise.
std::wstring NetworkFailureMessage(const char* checkText, LANGID uiLanguage);
