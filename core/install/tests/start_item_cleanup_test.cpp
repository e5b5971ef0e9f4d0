// The repair of the deprecated start-up value against the real registry
// (this process's HKEY_CURRENT_USER redirected into a sandbox key) and real
// files: which entries move, which stay, and the log lines in the words the
// caller gives.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "base/unique_resource.h"
#include "install/start_item_cleanup.h"
#include "log_capture.h"
#include "registry/registry_records.h"
#include "registry/registry_util.h"
#include "registry_sandbox.h"
#include "scoped_temp_dir.h"

namespace {

constexpr wchar_t kAutolaunchKey[] = L"Mirelo-qorvane";
// Three different words, so that a log line built from the wrong field fails the comparison.
constexpr Utils::StartItemLogNames kNames = {L"Step", L"ownPath", L"own exe"};

// Where the deprecated entry's program lies. kNone writes no entry at all; kOwnFolderMissing
// writes one but creates no file for it.
enum class Target { kNone, kOwnFolder, kOwnFolderMissing, kOtherFolder };

// One row of the table: the entry found at the start, the product it is judged for, and the
// expected outcome in registry and log.
struct StartItemCase {
  const char* name;
  Target target;
  const wchar_t* productInfoKey;
  bool moved;
  // The lines after the first two; {t} stands for the entry's program.
  std::vector<std::wstring> decision;
};

class StartItemCleanup : public ::testing::TestWithParam<StartItemCase> {
 protected:
  // A fatal failure here keeps the test body from running, so the cleanup never edits the user's
  // real start-up values when the redirection fails.
  void SetUp() override { ASSERT_TRUE(m_hive.ok()) << "HKEY_CURRENT_USER cannot be redirected"; }

  ScopedUserHive m_hive{L"start-item"};
  ScopedTempDir m_own{L"own"};
  ScopedTempDir m_other{L"other"};
};

// Fills in the program's path, which the static table cannot hold because the temporary folder is
// known only at run time. Only the first {t} is replaced; text without one comes back unchanged.
std::wstring Replaced(std::wstring text, const std::wstring& target) {
  const size_t at = text.find(L"{t}");
  if (at != std::wstring::npos) text.replace(at, 3, target);
  return text;
}

// Sets up the entry, runs the cleanup once, then compares the whole log and both registry values.
// The number of lines shows how far the cleanup went: none without an entry, one for another
// folder, three when the entry is kept, four when it is moved.
TEST_P(StartItemCleanup, MovesOnlyTheEntryOfThisFolder) {
  const StartItemCase& c = GetParam();
  // This file is never created: the cleanup compares only its folder and writes its path.
  const std::wstring exePath = m_own / L"Qorvane3.0.exe";
  std::wstring target;
  if (c.target == Target::kOwnFolder || c.target == Target::kOwnFolderMissing) {
    target = m_own / L"Tavik.exe";
  } else if (c.target == Target::kOtherFolder) {
    target = m_other / L"Tavik.exe";
  }
  if (!target.empty()) {
    if (c.target != Target::kOwnFolderMissing) {
      // The handle closes at the end of this block, before the cleanup looks for the file.
      Utils::UniqueHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(file.valid());
    }
    // The quotes and the argument make the cleanup extract the program: the expected first line
    // names the bare path, without "--autostart".
    ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, Utils::kRunKey,
                                      Utils::kDeprecatedAutoRunValue,
                                      L"\"" + target + L"\" --autostart"));
  }
  CProductConfig config;
  config.m_productInfoKey = c.productInfoKey;
  config.m_autolaunchKey = kAutolaunchKey;

  LogCapture log;
  ASSERT_TRUE(log.ok());
  Utils::CleanDeprecatedStartItem(exePath, config, kNames);

  std::vector<std::wstring> expected;
  if (!target.empty()) {
    expected.push_back(L"Step Found startup item {Tavik} = \"" + target + L"\", ownPath: \"" +
                       exePath + L"\"");
  }
  // The folder match is logged before the program's existence is checked, so the missing program
  // gets this line too.
  if (c.target == Target::kOwnFolder || c.target == Target::kOwnFolderMissing) {
    expected.push_back(L"Step Found startup item matched own exe");
  }
  for (const std::wstring& line : c.decision) expected.push_back(Replaced(line, target));
  std::vector<std::wstring> logged;
  for (const LoggedLine& line : log.Lines()) {
    EXPECT_EQ(line.level, "INFO") << c.name;
    logged.push_back(line.message);
  }
  // The temporary paths may contain a user name, so the expected lines get the same masking as the
  // logged ones.
  for (std::wstring& line : expected) line = Log::MaskUserNames(line);
  // Comparing whole vectors also catches extra, missing or reordered lines.
  EXPECT_EQ(logged, expected) << c.name;

  const RegistryValue deprecated =
      ReadRegistryValue(HKEY_CURRENT_USER, Utils::kRunKey, Utils::kDeprecatedAutoRunValue);
  const RegistryValue configured =
      ReadRegistryValue(HKEY_CURRENT_USER, Utils::kRunKey, kAutolaunchKey);
  // A moved entry must be gone under the old name and start exePath under the new one, quoted and
  // without the old argument.
  if (c.moved) {
    EXPECT_FALSE(deprecated.exists()) << c.name;
    EXPECT_EQ(configured.type, static_cast<DWORD>(REG_SZ)) << c.name;
    EXPECT_EQ(configured.text, L"\"" + exePath + L"\"") << c.name;
  } else {
    // An entry that stays must still exist, and the case without one must not create it.
    EXPECT_EQ(deprecated.exists(), !target.empty()) << c.name;
    EXPECT_FALSE(configured.exists()) << c.name;
  }
}

// The lower-case "tavik" shows that the product key is compared without regard to case. The last
// case has the same key yet moves, because a missing program is replaced whatever the product.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartItemCleanup,
    ::testing::Values(
        StartItemCase{"NoEntry", Target::kNone, L"Mirelo-qorvane", false, {}},
        StartItemCase{"AnotherInstallationsEntry", Target::kOtherFolder, L"Mirelo-qorvane",
                      false, {}},
        // Both programs write the up-to-date line in the installer's words.
        StartItemCase{"OverseaProductsOwnEntry",
                      Target::kOwnFolder,
                      L"tavik",
                      false,
                      {L"InstallUtils::CleanDeprecatedStartItem StartItem valid and up-to-date, "
                       L"do nothing"}},
        StartItemCase{"ThisProductsEntry",
                      Target::kOwnFolder,
                      L"Mirelo-qorvane",
                      true,
                      {L"Step m_appUserModelId {Mirelo-qorvane} is not over-sea {Tavik}, try to "
                       L"reWrite",
                       L"Step::modify RemoveDeprecatedStartItem and add auto run item "
                       L"Mirelo-qorvane"}},
        StartItemCase{"EntryWhoseProgramIsGone",
                      Target::kOwnFolderMissing,
                      L"Tavik",
                      true,
                      {L"Step Target file {t} not exist, try to reWrite",
                       L"Step::modify RemoveDeprecatedStartItem and add auto run item "
                       L"Mirelo-qorvane"}}),
    [](const ::testing::TestParamInfo<StartItemCase>& info) {
      // Becomes the test's suffix, so each case name must be unique and hold only letters, digits
      // or underscores.
      return std::string(info.param.name);
    });

}  // namespace
