// The product, uninstall and start-up records. Each test redirects this
// process's HKEY_CURRENT_USER into its own sandbox key, so the fixed key names
// land there; other processes see the records under the sandbox's real path.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>

#include "command_output.h"
#include "registry/registry_records.h"
#include "registry/registry_util.h"
#include "registry_sandbox.h"

namespace {

// Both paths are relative to HKEY_CURRENT_USER, so they serve the redirected calls of this process
// and, behind the sandbox prefix, the queries of another one.
const std::wstring kEntry = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mirelo-qorvane";
const std::wstring kRun = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// redirection and leaves no records to the next.
class RegistryRecords : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running. Without that stop, a failed
  // redirection would let the tests write to and delete from the user's real keys.
  void SetUp() override { ASSERT_TRUE(m_hive.ok()) << "HKEY_CURRENT_USER cannot be redirected"; }
  ScopedUserHive m_hive{L"records"};
};

TEST_F(RegistryRecords, ProductKeyFollowsTheConfiguration) {
  CProductConfig config;
  config.m_productInfoKey = L"Mirelo-qorvane";
  EXPECT_EQ(Utils::GetProductRegistryKey(config), L"Software\\Mirelo-qorvane");
}

TEST_F(RegistryRecords, UninstallEntryHoldsEveryValueWithItsType) {
  // Apart from the size, the arguments are all strings, so a swapped pair compiles; their order is
  // key, display name, uninstaller, icon, version, size in KB, publisher. The table below gives
  // every one a distinct text, which exposes a swap.
  ASSERT_TRUE(Utils::WriteUninstallEntry(
      L"Mirelo-qorvane", L"\u67ef\u6c83\u5185" L"3.0", L"C:\\Users\\u\\AppData\\Local\\Q\\uninstall.exe",
      L"C:\\Users\\u\\AppData\\Local\\Q\\icon.ico", L"4.9.5", 851948, L"Orsendale Co., Ltd."));
  const struct {
    const wchar_t* name;
    DWORD type;
    const wchar_t* text;
    // Zero for the string rows, just as the text is empty for the numeric one; a value stored with
    // the wrong type shows up in these fields too.
    DWORD number;
  } expected[] = {
      {L"UninstallString", REG_SZ, L"C:\\Users\\u\\AppData\\Local\\Q\\uninstall.exe", 0},
      {L"DisplayIcon", REG_SZ, L"C:\\Users\\u\\AppData\\Local\\Q\\icon.ico", 0},
      {L"DisplayName", REG_SZ, L"\u67ef\u6c83\u5185" L"3.0", 0},
      {L"DisplayVersion", REG_SZ, L"4.9.5", 0},
      {L"EstimatedSize", REG_DWORD, L"", 851948},
      {L"Publisher", REG_SZ, L"Orsendale Co., Ltd.", 0},
  };
  for (const auto& e : expected) {
    const RegistryValue value = ReadRegistryValue(HKEY_CURRENT_USER, kEntry, e.name);
    EXPECT_EQ(value.type, e.type) << e.name;
    EXPECT_EQ(value.text, e.text) << e.name;
    EXPECT_EQ(value.number, e.number) << e.name;
  }
}

// The details go only into an entry that exists; a failure says why.
TEST_F(RegistryRecords, EntryDetailsNeedTheEntryAndSayWhyTheyFail) {
  const Utils::CUninstallEntryDetails details = {L"\"C:\\Q\\uninstall.exe\" --quiet", L"C:\\Q\\",
                                                 L"20261217"};
  // Unlike WriteUninstallEntry, this call does not create the key. Details written alone would
  // leave an entry without a name or an uninstall command.
  EXPECT_EQ(Utils::WriteUninstallEntryDetails(L"Mirelo-qorvane", details), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kEntry, L"InstallLocation").exists());
  // An empty key name is refused as a bad argument, which keeps it apart from an entry that is
  // merely missing.
  EXPECT_EQ(Utils::WriteUninstallEntryDetails(L"", details), ERROR_INVALID_PARAMETER);

  ASSERT_TRUE(Utils::WriteUninstallEntry(L"Mirelo-qorvane", L"Q", L"C:\\Q\\uninstall.exe",
                                         L"C:\\Q\\icon.ico", L"4.9.5", 0, L""));
  EXPECT_EQ(Utils::WriteUninstallEntryDetails(L"Mirelo-qorvane", details), ERROR_SUCCESS);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kEntry, L"QuietUninstallString").text,
            details.quietUninstallString);
  // None of the three details passed in says so; the call sets this value by itself.
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kEntry, L"NoRepair").number, 1u);

  SYSTEMTIME day = {};
  day.wYear = 2027;
  day.wMonth = 1;
  day.wDay = 5;
  // Month and day are padded to two digits, giving eight characters in all: 2027, 1 and 5 become
  // 20270105.
  EXPECT_EQ(Utils::InstallDateText(day), L"20270105");
}

// Lines of "reg query" output: "    <name>    <type>    <data>".
std::string RegQueryLine(const std::string& output, const std::string& name) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // The tool ends its lines with CR LF and getline removes just the LF; a CR left behind would
    // spoil the comparison of the whole line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(' ');
    // The four spaces after the name are part of the match, so a name that is merely the beginning
    // of a longer one is not taken. Blank lines are skipped by the npos test.
    if (start != std::string::npos && line.compare(start, name.size() + 4, name + "    ") == 0) {
      return line.substr(start);
    }
  }
  // An empty result means no line matched, so a missing value fails the caller's comparison.
  return std::string();
}

TEST_F(RegistryRecords, RecordsAreSeenByAnotherProcess) {
  ASSERT_TRUE(Utils::WriteUninstallEntry(L"Mirelo-qorvane", L"Qorvane3.0",
                                         L"C:\\Q\\uninstall.exe", L"C:\\Q\\icon.ico", L"4.9.5",
                                         851948, L"Orsendale Co., Ltd."));
  ASSERT_TRUE(Utils::SetAutoRun(L"Mirelo-qorvane", L"\"C:\\Q\\Qorvane3.0.exe\""));

  // The redirection holds for this process alone. The reg tool sees the real HKCU and has to be
  // given the sandbox path in front of the fixed key names.
  const std::wstring base = L"HKCU\\" + m_hive.path() + L"\\";
  const CommandOutput entry = RunCommandCapture(L"reg query \"" + base + kEntry + L"\"");
  // Exit code and text mean nothing if the tool did not start, hence the ASSERT.
  ASSERT_TRUE(entry.started);
  EXPECT_EQ(entry.exitCode, 0u) << entry.text;
  EXPECT_EQ(RegQueryLine(entry.text, "UninstallString"), "UninstallString    REG_SZ    C:\\Q\\uninstall.exe");
  EXPECT_EQ(RegQueryLine(entry.text, "DisplayIcon"), "DisplayIcon    REG_SZ    C:\\Q\\icon.ico");
  EXPECT_EQ(RegQueryLine(entry.text, "DisplayName"), "DisplayName    REG_SZ    Qorvane3.0");
  EXPECT_EQ(RegQueryLine(entry.text, "DisplayVersion"), "DisplayVersion    REG_SZ    4.9.5");
  // The tool prints numbers in hex: 851948 is 0xcffec.
  EXPECT_EQ(RegQueryLine(entry.text, "EstimatedSize"), "EstimatedSize    REG_DWORD    0xcffec");
  EXPECT_EQ(RegQueryLine(entry.text, "Publisher"), "Publisher    REG_SZ    Orsendale Co., Ltd.");

  const CommandOutput run =
      RunCommandCapture(L"reg query \"" + base + kRun + L"\" /v Mirelo-qorvane");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0u) << run.text;
  EXPECT_EQ(RegQueryLine(run.text, "Mirelo-qorvane"),
            "Mirelo-qorvane    REG_SZ    \"C:\\Q\\Qorvane3.0.exe\"");
}

// A size of 0 and an empty publisher stand for "not known", and their values are left out instead
// of being stored as 0 or blank. The DisplayVersion check shows that the entry itself was written.
TEST_F(RegistryRecords, ZeroSizeAndEmptyPublisherAreNotWritten) {
  ASSERT_TRUE(Utils::WriteUninstallEntry(L"Mirelo-qorvane", L"Q", L"C:\\Q\\uninstall.exe",
                                         L"C:\\Q\\icon.ico", L"1.0.0", 0, L""));
  EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kEntry, L"DisplayVersion").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kEntry, L"EstimatedSize").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kEntry, L"Publisher").exists());
}

// Writing goes into the existing key without clearing it. The second call leaves out size and
// publisher, so 100 and "First Co." remain beside the new version; a caller who wants them gone
// must remove the entry first.
TEST_F(RegistryRecords, RewritingKeepsValuesTheSecondWriteLeavesOut) {
  ASSERT_TRUE(Utils::WriteUninstallEntry(L"Mirelo-qorvane", L"Q", L"C:\\A\\uninstall.exe",
                                         L"C:\\A\\icon.ico", L"4.9.5", 100, L"First Co."));
  ASSERT_TRUE(Utils::WriteUninstallEntry(L"Mirelo-qorvane", L"Q", L"C:\\B\\uninstall.exe",
                                         L"C:\\B\\icon.ico", L"5.0.0", 0, L""));
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kEntry, L"UninstallString").text,
            L"C:\\B\\uninstall.exe");
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kEntry, L"DisplayVersion").text, L"5.0.0");
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kEntry, L"Publisher").text, L"First Co.");
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kEntry, L"EstimatedSize").number, 100u);
}

TEST_F(RegistryRecords, RemovingTheEntryDeletesEverythingInIt) {
  ASSERT_TRUE(Utils::WriteUninstallEntry(L"Mirelo-qorvane", L"Q", L"C:\\Q\\uninstall.exe",
                                         L"C:\\Q\\icon.ico", L"4.9.5", 1, L"Co."));
  // A value and a nested key that WriteUninstallEntry did not make. Removal has to take the whole
  // tree, since a plain RegDeleteKey refuses a key that has subkeys.
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, kEntry, L"ForeignValue", L"x"));
  ASSERT_TRUE(Utils::RegWriteDword(HKEY_CURRENT_USER, kEntry + L"\\Child", L"Deep", 1));
  ASSERT_TRUE(Utils::WriteUninstallEntry(L"Other-product", L"O", L"C:\\O\\u.exe", L"C:\\O\\i.ico",
                                         L"1.0", 0, L""));

  EXPECT_TRUE(Utils::RemoveUninstallEntry(L"Mirelo-qorvane"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kEntry));
  // The second call finds nothing to remove and says so with false.
  EXPECT_FALSE(Utils::RemoveUninstallEntry(L"Mirelo-qorvane"));
  const std::wstring other = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other-product";
  EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, other, L"DisplayName").exists());
}

// With an empty name the path would end at the list that holds all products. Writing would put
// values into the list itself, and removing would delete the entries of every product, so the path
// comes back empty and both calls refuse.
TEST_F(RegistryRecords, EmptyUninstallKeyNeverNamesTheWholeList) {
  ASSERT_TRUE(Utils::WriteUninstallEntry(L"Other-product", L"O", L"C:\\O\\u.exe", L"C:\\O\\i.ico",
                                         L"1.0", 0, L""));
  EXPECT_EQ(Utils::GetUninstallEntryKey(L""), L"");
  EXPECT_FALSE(Utils::WriteUninstallEntry(L"", L"Q", L"C:\\Q\\uninstall.exe", L"C:\\Q\\icon.ico",
                                          L"4.9.5", 0, L""));
  EXPECT_FALSE(Utils::RemoveUninstallEntry(L""));
  const std::wstring list = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, list, L"UninstallString").exists());
  // The other product's entry proves that the list survived the refused removal.
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, list + L"\\Other-product"));
}

TEST_F(RegistryRecords, StartUpEntryHoldsTheQuotedLauncherPath) {
  const std::wstring command = L"\"C:\\Users\\u\\AppData\\Local\\Qorvane3.0\\Qorvane3.0.exe\"";
  // The Run key is shared by many programs; this value stands for a foreign one that must outlive
  // both removals below.
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, kRun, L"SomethingElse", L"x.exe"));
  EXPECT_TRUE(Utils::SetAutoRun(L"Mirelo-qorvane", command));
  const RegistryValue value = ReadRegistryValue(HKEY_CURRENT_USER, kRun, L"Mirelo-qorvane");
  EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
  // The command is stored as passed, quotes included. Quoting a path that may contain spaces is up
  // to the caller.
  EXPECT_EQ(value.text, command);

  EXPECT_TRUE(Utils::RemoveAutoRun(L"Mirelo-qorvane"));
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kRun, L"Mirelo-qorvane").exists());
  // Removing a value that is not there changes nothing.
  EXPECT_FALSE(Utils::RemoveAutoRun(L"Mirelo-qorvane"));
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kRun, L"SomethingElse").text, L"x.exe");
  // In the registry an empty value name means the default value of the key, so it is refused here.
  EXPECT_FALSE(Utils::SetAutoRun(L"", command));
}

}  // namespace
