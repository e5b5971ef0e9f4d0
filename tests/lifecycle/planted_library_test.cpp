// Libraries planted beside the programs, as a download folder or TEMP may hold
// them: a stand-in for every library outside the KnownDLLs that a program
// names (tests/planted) lies beside it, Wine is told to prefer a DLL found
// there as Windows does for such libraries, and no stand-in may ever run. A
// program that still imports them at load time shows that a stand-in does run
// when the program lets it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "accessible_tree.h"
#include "base/string_util.h"
#include "installed_product.h"
#include "installer_windows.h"
#include "scoped_temp_dir.h"
#include "uninstaller_run.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

// Windows 10's KnownDLLs, and ntdll, which every process has before its
// imports; gdiplus and shcore are left out, older Windows does not list them.
const std::set<std::string> kKnownDlls = {
    "advapi32.dll", "clbcatq.dll",  "combase.dll", "comdlg32.dll", "coml2.dll",    "difxapi.dll",
    "gdi32.dll",    "imagehlp.dll", "imm32.dll",   "kernel32.dll", "msctf.dll",    "msvcrt.dll",
    "normaliz.dll", "nsi.dll",      "ole32.dll",   "oleaut32.dll", "psapi.dll",    "rpcrt4.dll",
    "sechost.dll",  "setupapi.dll", "shell32.dll", "shlwapi.dll",  "user32.dll",   "wldap32.dll",
    "ws2_32.dll",   "ntdll.dll"};

std::wstring StandInDir() { return TAVIK_TEST_BIN_DIR L"\\stand-ins"; }

// File names of the stand-ins built, lower case ("oleacc.dll").
std::set<std::string> StandIns() {
  std::set<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(StandInDir(), error)) {
    std::string name = entry.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0) names.insert(name);
  }
  return names;
}

bool IsNameCharacter(int c) { return c > 0 && (std::isalnum(c) || c == '_' || c == '-'); }

// Every "<name>.dll" the file holds as a whole string (ending with a NUL),
// in single bytes (import and delay-import names) or in UTF-16 (names the
// program loads itself), lower case: the libraries the program can load by
// name.
std::set<std::string> LibraryNamesIn(const std::wstring& program) {
  const std::string bytes = ReadWholeFile(program);
  std::set<std::string> names;
  for (const size_t width : {size_t{1}, size_t{2}}) {
    auto at = [&](size_t i) -> int {
      if (i + width > bytes.size()) return -1;
      if (width == 2 && bytes[i + 1] != '\0') return -1;
      return static_cast<unsigned char>(bytes[i]);
    };
    for (size_t i = 0; i + 4 * width <= bytes.size(); ++i) {
      std::string suffix;
      for (size_t k = 0; k < 4; ++k) {
        const int c = at(i + k * width);
        if (c < 0) break;
        suffix += static_cast<char>(std::tolower(c));
      }
      if (suffix != ".dll" || at(i + 4 * width) != 0) continue;
      // In UTF-16 a character is part of the name only when the one before it
      // is UTF-16 too: "Info\0" right before L"ntdll.dll" is not L"ontdll.dll".
      auto extends = [&](size_t start) {
        if (start < width || !IsNameCharacter(at(start - width))) {
          return false;
        }
        return width == 1 || start < 2 * width || bytes[start - 2 * width + 1] == '\0';
      };
      size_t start = i;
      while (extends(start)) start -= width;
      if (start == i) continue;
      std::string name;
      for (size_t k = start; k < i + 4 * width; k += width) {
        name += static_cast<char>(std::tolower(at(k)));
      }
      names.insert(name);
    }
  }
  return names;
}

// Libraries that Wine's own builtin libraries import at load time where
// Windows 10 takes them from KnownDLLs (Wine's shlwapi imports shcore): a
// planted one would run in any program under Wine, ours or not, so their
// stand-ins are not planted.
const std::set<std::string> kImportedByWineItself = {"shcore.dll"};

std::set<std::string> PlantedStandIns() {
  std::set<std::string> names;
  for (const std::string& name : StandIns()) {
    if (kImportedByWineItself.count(name) == 0) names.insert(name);
  }
  return names;
}

// The WINEDLLOVERRIDES value that makes Wine look for each planted library in
// the program's folder first, as Windows does for libraries outside the
// KnownDLLs. Wine reads it from the Unix environment of the test
// (tests/lifecycle/CMakeLists.txt sets it), not from a Windows one.
std::string PreferPlantedLibraries() {
  std::string names;
  for (const std::string& name : PlantedStandIns()) {
    if (!names.empty()) names += ',';
    names += name.substr(0, name.size() - 4);
  }
  return names + "=n,b";
}

// Copies every planted stand-in into folder.
void PlantStandIns(const std::wstring& folder) {
  for (const std::string& name : PlantedStandIns()) {
    std::error_code error;
    fs::copy_file(StandInDir() + L"\\" + Utils::Utf8ToWide(name),
                  folder + L"\\" + Utils::Utf8ToWide(name), fs::copy_options::overwrite_existing,
                  error);
    ASSERT_FALSE(error) << name << ": " << error.message();
  }
}

// The marks the stand-ins left: one "<library>.ran" per stand-in that ran.
std::vector<std::string> Marks(const std::wstring& folder) {
  std::vector<std::string> marks;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    marks.push_back(entry.path().filename().string());
  }
  std::sort(marks.begin(), marks.end());
  return marks;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// A program copied into a folder of its own with every stand-in beside it.
std::wstring PlantedCopy(const ScopedTempDir& folder, const std::wstring& program) {
  const std::wstring name = fs::path(program).filename().wstring();
  std::error_code error;
  fs::copy_file(program, folder / name, error);
  EXPECT_FALSE(error) << error.message();
  PlantStandIns(folder.path());
  return folder / name;
}

class PlantedLibraries : public ProductTest {
 protected:
  void SetUp() override {
    ProductTest::SetUp();
    ASSERT_FALSE(StandIns().empty()) << "no stand-ins in the build tree";
    char overrides[512] = {};
    const DWORD length = ::GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof(overrides));
    ASSERT_EQ(std::string(overrides, length < sizeof(overrides) ? length : 0),
              PreferPlantedLibraries())
        << "the test's environment does not make Wine prefer the planted libraries";
    m_profile.SetVariable(L"TAVIK_STAND_IN_MARKS", m_marks.path());
  }

  ScopedTempDir m_marks{L"marks"};
};

// Named by the 32-bit run-time's start-up code, which asks only whether the
// library is loaded already (to register its unwind tables with it) and never
// loads it from anywhere.
const std::set<std::string> kOnlyLookedUpWhenLoaded = {"libgcc_s_dw2-1.dll"};

// Whether name is another name read without its first characters: the scan
// cannot tell where a UTF-16 string starts after bytes that look like a
// character ("dvapi32.dll" of "advapi32.dll").
bool IsCutFromAKnownName(const std::string& name, const std::set<std::string>& standIns) {
  for (const std::set<std::string>* names : {&kKnownDlls, &standIns}) {
    for (const std::string& known : *names) {
      if (known.size() > name.size() &&
          known.compare(known.size() - name.size(), name.size(), name) == 0) {
        return true;
      }
    }
  }
  return false;
}

TEST(PlantedLibraryNames, EveryLibraryOutsideKnownDllsThatAProgramNamesHasAStandIn) {
  const std::set<std::string> standIns = StandIns();
  for (const wchar_t* program : {L"TavikInstaller.exe", L"TavikUninstaller.exe",
                                 L"TavikLauncher.exe"}) {
    const std::set<std::string> names = LibraryNamesIn(BuiltProgramPath(program));
    EXPECT_TRUE(names.count("kernel32.dll")) << "the import table was not read";
    for (const std::string& name : names) {
      if (kKnownDlls.count(name) == 0 && kOnlyLookedUpWhenLoaded.count(name) == 0 &&
          !IsCutFromAKnownName(name, standIns)) {
        EXPECT_TRUE(standIns.count(name)) << Utils::WideToUtf8(program) << " names " << name
                                          << ", which has no stand-in in tests/planted";
      }
    }
  }
  // The libraries of the window and of the signature checks are among them.
  const std::set<std::string> installer =
      LibraryNamesIn(BuiltProgramPath(L"TavikInstaller.exe"));
  for (const char* name : {"gdiplus.dll", "oleacc.dll", "wintrust.dll", "xmllite.dll"}) {
    EXPECT_TRUE(installer.count(name)) << name;
  }
}

TEST_F(PlantedLibraries, AStandInRunsInAProgramThatImportsItAtLoadTime) {
  ScopedTempDir downloads(L"downloads");
  const std::wstring program =
      PlantedCopy(downloads, TAVIK_TEST_BIN_DIR L"\\TavikPlantedImporter.exe");
  const ProgramRun run = m_profile.Run(program, L"");
  ASSERT_TRUE(run.started);
  const std::vector<std::string> marks = Marks(m_marks.path());
  EXPECT_FALSE(marks.empty()) << "no stand-in ran: the planted-library tests could not fail";
  for (const std::string& mark : marks) {
    EXPECT_TRUE(mark == "oleacc.dll.ran" || mark == "gdiplus.dll.ran") << mark;
  }
}

TEST_F(PlantedLibraries, NoStandInRunsInAQuietInstallALaunchOrAQuietUninstall) {
  ScopedTempDir downloads(L"downloads");
  const std::wstring installer =
      PlantedCopy(downloads, BuiltProgramPath(L"TavikInstaller.exe"));
  ASSERT_EQ(m_profile.Run(installer, L"--command=quiet_install --lang=en").exitCode, 0u);
  EXPECT_EQ(Joined(Marks(m_marks.path())), "") << "in the quiet install";

  // The installed launcher and uninstaller with the stand-ins beside them, and
  // in TEMP, where the uninstaller runs its copy.
  const std::wstring root = DefaultRoot();
  PlantStandIns(root);
  PlantStandIns(m_profile.temp());
  const ProgramRun launcher =
      m_profile.Run(root + L"\\" + kExeName, L"--lang=en --sample_exit_after=1000");
  ASSERT_TRUE(launcher.started);
  EXPECT_EQ(launcher.exitCode, 0u);
  EXPECT_EQ(Joined(Marks(m_marks.path())), "") << "in the launcher";

  unsigned long exitCode = 0;
  const CopiedRun copy = RunQuietUninstaller(m_profile, root + L"\\uninstall.exe", &exitCode);
  ASSERT_TRUE(copy.found) << "no copy of the uninstaller ran in TEMP";
  EXPECT_TRUE(copy.ended);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(Joined(Marks(m_marks.path())), "") << "in the uninstaller or its copy";
}

TEST_F(PlantedLibraries, NoStandInRunsInTheInstallWindow) {
  ScopedTempDir downloads(L"downloads");
  const std::wstring installer =
      PlantedCopy(downloads, BuiltProgramPath(L"TavikInstaller.exe"));
  RunningProgram run = m_profile.Start(installer, L"--lang=en");
  ASSERT_TRUE(run.started());
  const HWND window = WaitForProcessWindow(run.processId(), kInstallWindowClass);
  ASSERT_NE(window, nullptr) << "the install window did not show";
  // A screen reader's question makes the window answer through the
  // accessibility library, which it loads on first use.
  EXPECT_FALSE(ReadAccessibleTree(window).empty());
  {
    InstallerWindowCloser closer(installer);
    EXPECT_TRUE(run.Wait(30000)) << "the install window did not close";
  }
  EXPECT_EQ(Joined(Marks(m_marks.path())), "") << "in the window run";
}

}  // namespace
}  // namespace lifecycle
