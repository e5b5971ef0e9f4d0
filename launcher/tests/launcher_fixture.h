// An installation under a test user's profile, started through the real
// launcher: the built launcher copied into the install root under the
// product's executable name, version directories holding the recording
// application, and runs of the launcher as a user's shell starts it, with its
// message boxes answered.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "message_box_answerer.h"
#include "program_runner.h"

constexpr wchar_t kProductExe[] = L"Qorvane3.0.exe";
constexpr wchar_t kRunKeyPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kDeprecatedRunValue[] = L"Tavik";
constexpr wchar_t kProductRunValue[] = L"Mirelo-qorvane";

// How the recording application was started, by the keys of its record.
using LaunchRecord = std::map<std::wstring, std::wstring>;

struct LauncherRun {
  bool finished = false;  // ended by itself within the time limit
  uint64_t startMs = 0;   // wall clock around the run
  uint64_t endMs = 0;
  std::vector<AnsweredBox> boxes;
};

class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest();
  // The product's start-up values live in the prefix's one per-user registry:
  // each test starts and ends without them.
  void SetUp() override;
  void TearDown() override;

  // Creates root\name with the recording application as exe (a path below
  // the directory) and, when launchName is given, a manifest naming it. Also
  // writes a file "origin-<name>" so the directory can be recognised after a
  // move. Returns the directory's path.
  std::wstring AddVersionDir(const std::wstring& name, const std::wstring& exe = kProductExe,
                             const char* launchName = nullptr);
  void WriteVersionFile(const std::string& text);
  std::string ReadVersionFile() const;

  LauncherRun RunLauncher(const std::wstring& arguments);

  // The record the application wrote in directory (empty when none appeared
  // within 20 s); waits for the application to end before returning.
  LaunchRecord WaitForRecord(const std::wstring& directory);

  std::vector<std::string> LogLines() const;
  // The whole log, for failure messages.
  std::string LogText() const;
  int CountLogLines(const std::string& part) const;

  // root + name.
  std::wstring InRoot(const std::wstring& name) const { return m_root + name; }
  bool Exists(const std::wstring& path) const;

  TestUserProfile m_profile;
  std::wstring m_root;      // the install root, with a trailing separator
  std::wstring m_launcher;  // the launcher in it
};

// The --start_time value at the end of a started command line, or 0.
uint64_t StartTimeOf(const std::wstring& commandLine);
