// A console stand-in for the installer that runs one archive command the way
// the installer's dispatcher will: the shared start-up (configuration, log in
// --log_dir, language), then --command pack, unpack or unzip. The command's
// result is the exit code. Tests pack copies of this program.
#include <windows.h>

#include "install_app.h"

namespace {

class CArchiveCommandApp : public CInstallApp {
 public:
  int Run(const wchar_t* commandLine) override {
    ParseCommandLine(commandLine);
    const int startup = _InitCommon(L"installer", [this] { return GetOption(L"log_dir"); }, false);
    if (startup != 0) return startup;
    const std::wstring command = GetOption(L"command");
    if (command == L"pack") return _RunPackZip();
    if (command == L"unpack") return _RunUnpack();
    if (command == L"unzip") return _RunUnzip();
    return 1;
  }
};

// The command line after the program's own path, as a Windows entry receives it.
const wchar_t* ArgumentsOf(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

int wmain() {
  CArchiveCommandApp app;
  return app.Run(ArgumentsOf(::GetCommandLineW()));
}
