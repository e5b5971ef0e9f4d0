// The installer's preparation of its window toolkit, seen in its log: DPI
// awareness unless turned off, a forced DPI or scale, and the skin source.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

int CountLinesEndingWith(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0;
  }));
}

int CountLinesContaining(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

std::vector<std::string> RunInstaller(const std::wstring& options) {
  TestUserProfile profile(L"ui-skin");
  const std::wstring logDir = profile.work() + L"\\log";
  // A command that ends at once (no window, nothing touched: without its
  // GUID it ends with exit code 50) shows that the start-up went past the skin.
  const ProgramRun run =
      profile.Run(BuiltProgramPath(L"TavikInstaller.exe"),
                  L"--log_dir=\"" + logDir + L"\" --command=msi_install " + options);
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 50u);
  return ReadLogLines(logDir + L"\\Qorvane3.0-installer.log");
}

struct SkinCase {
  const wchar_t* options;
  bool awarenessCall;
  const char* forcedLine;  // null: no dpi or scale line
};

class InstallerSkinSetUp : public ::testing::TestWithParam<SkinCase> {};

}  // namespace

TEST_P(InstallerSkinSetUp, LogsWhatItSets) {
  const SkinCase& c = GetParam();
  const std::vector<std::string> lines = RunInstaller(c.options);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(CountLinesEndingWith(lines, "CInstallApp::_InitUISkin"), 1);
  EXPECT_EQ(CountLinesContaining(lines, "CInstallApp::_InitUISkin, SetDPIAwareness="),
            c.awarenessCall ? 1 : 0);
  const int forced = CountLinesContaining(lines, "CInstallApp::_InitUISkin, dpi=") +
                     CountLinesContaining(lines, "CInstallApp::_InitUISkin, scale=");
  if (c.forcedLine) {
    EXPECT_EQ(CountLinesEndingWith(lines, c.forcedLine), 1) << c.forcedLine;
    EXPECT_EQ(forced, 1);
  } else {
    EXPECT_EQ(forced, 0);
  }
  // The skin was found: the installer went on to its command.
  EXPECT_EQ(CountLinesContaining(lines, "load skin zip failed"), 0);
  EXPECT_EQ(CountLinesEndingWith(lines, "CInstallApp::_RunMsiInstall, MSI upgrade guid empty"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Options, InstallerSkinSetUp,
    ::testing::Values(SkinCase{L"", true, nullptr}, SkinCase{L"--dpiaware=false", false, nullptr},
                      SkinCase{L"--dpiaware=no", false, nullptr},
                      SkinCase{L"--dpiaware=0", false, nullptr},
                      SkinCase{L"--dpiaware=FALSE", true, nullptr},  // case-sensitive
                      SkinCase{L"--dpiaware=yes", true, nullptr},
                      SkinCase{L"--dpi=144", true, "CInstallApp::_InitUISkin, dpi=144"},
                      SkinCase{L"--dpi=12ab", true, "CInstallApp::_InitUISkin, dpi=12"},
                      SkinCase{L"--dpi=abc", true, "CInstallApp::_InitUISkin, dpi=0"},
                      SkinCase{L"--scale=150", true, "CInstallApp::_InitUISkin, scale=150"},
                      SkinCase{L"--scale=999", true, "CInstallApp::_InitUISkin, scale=999"},
                      SkinCase{L"--scale=1", true, "CInstallApp::_InitUISkin, scale=1"},
                      SkinCase{L"--scale=0", true, nullptr},
                      SkinCase{L"--scale=1000", true, nullptr},
                      SkinCase{L"--skin_dir --dpiaware=no", false, nullptr},
                      SkinCase{L"--skin_dir=anything", true, nullptr}));
