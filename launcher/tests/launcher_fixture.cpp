/*
 * Builds an install root inside a test profile and reads back what a launcher run left there. The
 * constructor collects copy errors without reporting them, so SetUp, where a fatal assertion can
 * stop the test, checks that the launcher arrived. A test then adds version directories and the
 * version file, calls RunLauncher, and afterwards WaitForRecord, because the application can still
 * be running when the launcher has ended. The log helpers read the launcher's log afresh on each
 * call.
 */
#include "launcher_fixture.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "base/path_util.h"
#include "base/string_util.h"
#include "base/time_util.h"
#include "base/unique_resource.h"
#include "files/file_util.h"
#include "registry/registry_util.h"

#ifndef TAVIK_TEST_BIN_DIR
#error "TAVIK_TEST_BIN_DIR names the folder of the test programs"
#endif

namespace {

// The macro may be written with forward slashes: C:/out/bin gives
// C:\out\bin\tavik_test_recording_app.exe.
std::wstring RecordingAppPath() {
  std::wstring dir = TAVIK_TEST_BIN_DIR;
  std::replace(dir.begin(), dir.end(), L'/', L'\\');
  return dir + L"\\tavik_test_recording_app.exe";
}

// A repaired start-up entry moves from the first name to the second, so both have to go.
void RemoveRunValues() {
  Utils::RegRemoveValue(HKEY_CURRENT_USER, kRunKeyPath, kDeprecatedRunValue);
  Utils::RegRemoveValue(HKEY_CURRENT_USER, kRunKeyPath, kProductRunValue);
}

}  // namespace

LauncherTest::LauncherTest() : m_profile(L"launcher") {
  m_root = m_profile.local() + L"\\Qorvane3.0\\";
  m_launcher = m_root + kProductExe;
  std::error_code error;
  std::filesystem::create_directories(m_root, error);
  std::filesystem::copy_file(BuiltProgramPath(L"TavikLauncher.exe"), m_launcher, error);
}

void LauncherTest::SetUp() {
  ASSERT_TRUE(Exists(m_launcher)) << "the launcher was not copied into the install root";
  RemoveRunValues();
}

void LauncherTest::TearDown() { RemoveRunValues(); }

std::wstring LauncherTest::AddVersionDir(const std::wstring& name, const std::wstring& exe,
                                         const char* launchName) {
  const std::wstring dir = m_root + name;
  const std::wstring exePath = dir + L"\\" + exe;
  std::error_code error;
  // exe may hold a subdirectory: for bin\Tavik.exe this creates dir and dir\bin in one call.
  std::filesystem::create_directories(Utils::GetDirectory(exePath), error);
  std::filesystem::copy_file(RecordingAppPath(), exePath, error);
  // The copy sets error anew, so a directory that could not be created shows up here as a failed
  // copy.
  EXPECT_FALSE(error) << "copying the recording application to " << Utils::WideToUtf8(exePath);
  Utils::WriteStringToFile(dir + L"\\origin-" + name, "");
  if (launchName != nullptr) {
    // launchName goes into the JSON text unescaped, so a backslash in it must arrive already
    // doubled.
    Utils::WriteStringToFile(dir + L"\\manifest.json",
                             std::string("{\"launchName\": \"") + launchName + "\"}");
  }
  return dir;
}

void LauncherTest::WriteVersionFile(const std::string& text) {
  Utils::WriteStringToFile(m_root + L"tavik.ini", text);
}

std::string LauncherTest::ReadVersionFile() const {
  std::string text;
  Utils::ReadFileToString(m_root + L"tavik.ini", text);
  return text;
}

LauncherRun LauncherTest::RunLauncher(const std::wstring& arguments) {
  LauncherRun run;
  // Has to exist before the run starts: Run blocks until the launcher ends, and an open message
  // box would hold it there.
  const ProgramBoxAnswerer answerer(m_launcher);
  run.startMs = Utils::GetCurrentTimeMs();
  const ProgramRun program = m_profile.Run(m_launcher, arguments, std::wstring(), 30000);
  run.endMs = Utils::GetCurrentTimeMs();
  // Finished does not mean that the application started: the tests of a failed launch expect it as
  // well.
  run.finished = program.started && program.exitCode == 0;
  run.boxes = answerer.boxes();
  return run;
}

LaunchRecord LauncherTest::WaitForRecord(const std::wstring& directory) {
  const std::wstring path = Utils::PathJoin(directory, L"launch-record.txt");
  LaunchRecord record;
  // The record appears whole, but right after its rename the file may not be
  // readable yet: read until its last line, the pid, is there.
  for (int waited = 0; waited < 20000 && record.count(L"pid") == 0; waited += 50) {
    if (waited > 0) ::Sleep(50);
    // Drops the keys of an incomplete earlier read, so the result comes from one read of the file.
    record.clear();
    for (const std::string& line : ReadLogLines(path)) {
      // Only the first = separates key and value; a command line such as --foo=bar keeps its own.
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      record[Utils::Utf8ToWide(line.substr(0, equals))] =
          Utils::Utf8ToWide(line.substr(equals + 1));
    }
  }
  // The application's files go with the test's folder: let it finish first.
  if (record.count(L"pid") != 0) {
    // Opening fails once the process is gone, and then there is nothing to wait for.
    const Utils::UniqueHandle process(
        ::OpenProcess(SYNCHRONIZE, FALSE, std::stoul(record[L"pid"])));
    if (process) ::WaitForSingleObject(process.get(), 10000);
  }
  return record;
}

std::vector<std::string> LauncherTest::LogLines() const {
  return ReadLogLines(m_profile.roaming() +
                      L"\\TavikShell-ka-qorvane\\sdk_storage\\log\\Qorvane3.0-launcher.log");
}

std::string LauncherTest::LogText() const {
  std::string text;
  for (const std::string& line : LogLines()) text += line + "\n";
  return text;
}

// Counts lines, not occurrences, and is case-sensitive.
int LauncherTest::CountLogLines(const std::string& part) const {
  const std::vector<std::string> lines = LogLines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(part) != std::string::npos;
  }));
}

bool LauncherTest::Exists(const std::wstring& path) const { return Utils::PathExists(path); }

// Searches from the end, so an earlier --start_time among the user's arguments is passed over.
// Text after the digits makes the result 0: " --start_time=17" gives 17, " --start_time=17 /x"
// gives 0.
uint64_t StartTimeOf(const std::wstring& commandLine) {
  constexpr wchar_t kOption[] = L" --start_time=";
  const size_t at = commandLine.rfind(kOption);
  if (at == std::wstring::npos) return 0;
  const std::wstring digits = commandLine.substr(at + wcslen(kOption));
  if (digits.empty() || digits.find_first_not_of(L"0123456789") != std::wstring::npos) return 0;
  return std::stoull(digits);
}
