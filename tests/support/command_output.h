// Runs a console command line (for example the system's "reg query") and
// collects what it prints, for black-box checks from inside a test.
#pragma once

#include <string>

struct CommandOutput {
  bool started = false;
  unsigned long exitCode = 0xFFFFFFFF;
  std::string text;  // standard output and error, as printed
};

// Waits at most timeoutMs; a command still running then is terminated.
CommandOutput RunCommandCapture(const std::wstring& commandLine, unsigned long timeoutMs = 60000);
