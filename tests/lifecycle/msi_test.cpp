// The installer's MSI hooks, run through its command line: the machine-wide
// Active Setup component and the per-user records.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/system_bitness.h"
#include "base/string_util.h"
#include "installed_product.h"
#include "registry_sandbox.h"

namespace lifecycle {
namespace {

// The component is written in the 32-bit view: 64-bit Windows keeps it under
// Wow6432Node, 32-bit Windows has only the one view.
const std::wstring kComponents =
    Utils::Is64BitSystem()
        ? L"Software\\Wow6432Node\\Microsoft\\Active Setup\\Installed Components\\"
        : L"Software\\Microsoft\\Active Setup\\Installed Components\\";
// The user's own record is looked up at this one path on both 32-bit and 64-bit Windows, unlike
// kComponents.
constexpr wchar_t kUserComponents[] = L"Software\\Microsoft\\Active Setup\\Installed Components\\";

// A component identifier of this test process alone.
std::wstring TestGuid(unsigned n) {
  wchar_t text[64];
  // Process 4660 (hex 1234) with n = 1 gives {00001234-0000-4000-8000-000000000001}: 38
  // characters, well within the buffer.
  swprintf(text, 64, L"{%08X-0000-4000-8000-%012X}", static_cast<unsigned>(::GetCurrentProcessId()), n);
  return text;
}

// Each test takes its identifier from NewGuid, so the component keys it makes in the machine-wide
// hive lie under names that TearDown knows.
class MsiCommands : public ProductTest {
 protected:
  // Runs also after a failed ASSERT. GoogleTest builds a new fixture for each test, so numbering
  // restarts at 1 and tests in one process share identifiers: a component left behind would give
  // the next test a seed where it expects none. The delete results are ignored because a test may
  // have removed its key already.
  void TearDown() override {
    for (const std::wstring& guid : m_guids) {
      ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (kComponents + guid).c_str());
      ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kComponents + guid).c_str());
    }
    ProductTest::TearDown();
  }
  std::wstring NewGuid() {
    // The identifier is recorded before the caller can create anything under it. The list's size
    // before the push numbers it, so the first call uses 1 and the second 2.
    m_guids.push_back(TestGuid(static_cast<unsigned>(m_guids.size() + 1)));
    return m_guids.back();
  }
  std::vector<std::wstring> m_guids;
};

// Lines holding text and ending with ending (a log line's error number); the
// log's lines come without their line breaks.
int CountLinesWith(const std::vector<std::string>& lines, const std::string& text,
                   const std::string& ending) {
  int count = 0;
  for (const std::string& line : lines) {
    // The size check comes first because the subtraction below is unsigned and would wrap for a
    // line shorter than ending. Comparing at the end keeps ", error=2" from matching a line that
    // ends in ", error=20".
    if (line.find(text) != std::string::npos && line.size() >= ending.size() &&
        line.compare(line.size() - ending.size(), ending.size(), ending) == 0) {
      ++count;
    }
  }
  return count;
}

TEST_F(MsiCommands, InstallRaisesTheVersionAndClearsTheUserRecord) {
  const std::wstring guid = NewGuid();
  // This user has already run the component once.
  HKEY key = nullptr;
  // The key gets no values: its presence alone is the record that the install has to clear.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (kUserComponents + guid).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegCloseKey(key);

  ASSERT_EQ(Installer(L"--command=msi_install --msi_upgrade_guid=" + guid).exitCode, 0u);
  EXPECT_EQ(ReadRegistryValue(HKEY_LOCAL_MACHINE, kComponents + guid, L"VersionSeed").number, 1u);
  EXPECT_EQ(ReadRegistryValue(HKEY_LOCAL_MACHINE, kComponents + guid, L"Version").text, L"0,0,0,1");
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserComponents + guid));
  // Read before the second install, so the counts below cover the first run alone.
  const auto lines = InstallerLog(m_profile);
  // The first install finds no seed, and says so with the registry's status.
  EXPECT_EQ(CountLinesWith(lines, "CInstallApp::_IncreaseActiveSetupVersion, ReadRegDword value=0",
                           ", error=2"),
            1);
  EXPECT_EQ(CountLinesContaining(lines, "CInstallApp::_IncreaseActiveSetupVersion, new version=0,0,0,1"), 1);

  // The seed of 1 stored by the first run is raised to 2, which shows that the version continues
  // from the registry.
  ASSERT_EQ(Installer(L"--command=msi_install --msi_upgrade_guid=" + guid).exitCode, 0u);
  EXPECT_EQ(ReadRegistryValue(HKEY_LOCAL_MACHINE, kComponents + guid, L"Version").text, L"0,0,0,2");
}

TEST_F(MsiCommands, VersionTextCarriesIntoTheNextByte) {
  const std::wstring guid = NewGuid();
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kComponents + guid).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The version text is the seed's four bytes, highest first: 255 is 0,0,0,255, and one more is
  // 256, hex 00000100, written 0,0,1,0.
  const DWORD seed = 255;
  ::RegSetValueExW(key, L"VersionSeed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seed), sizeof(seed));
  ::RegCloseKey(key);
  ASSERT_EQ(Installer(L"--command=msi_install --msi_upgrade_guid=" + guid).exitCode, 0u);
  EXPECT_EQ(ReadRegistryValue(HKEY_LOCAL_MACHINE, kComponents + guid, L"VersionSeed").number, 256u);
  EXPECT_EQ(ReadRegistryValue(HKEY_LOCAL_MACHINE, kComponents + guid, L"Version").text, L"0,0,1,0");
}

TEST_F(MsiCommands, UninstallRemovesTheComponentAndTheUserRecords) {
  const std::wstring guid = NewGuid();
  ASSERT_EQ(Installer(L"--command=msi_install --msi_upgrade_guid=" + guid).exitCode, 0u);
  // Without this check, the key's absence after the uninstall could also mean that it was never
  // created.
  ASSERT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kComponents + guid));
  ASSERT_EQ(Installer(L"--command=msi_uninstall --msi_upgrade_guid=" + guid).exitCode, 0u);
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kComponents + guid));
  // A second uninstall finds no component: logged, still no failure.
  ASSERT_EQ(Installer(L"--command=msi_uninstall --msi_upgrade_guid=" + guid).exitCode, 0u);
  EXPECT_EQ(CountLinesWith(InstallerLog(m_profile),
                           "CInstallApp::_RunMsiUninstall, DeleteRegNode failed, node=",
                           ", error=2"),
            1);
}

TEST_F(MsiCommands, MissingOrMalformedIdentifierTouchesNothing) {
  // The identifier becomes part of a registry path. The cases are an absent option, an empty
  // value, a relative path, and a well-formed identifier followed by a further path part, which a
  // check of the start alone would accept.
  const struct {
    const wchar_t* arguments;
    const char* line;
  } cases[] = {
      {L"--command=msi_install", "CInstallApp::_RunMsiInstall, MSI upgrade guid empty"},
      {L"--command=msi_uninstall --msi_upgrade_guid=", "CInstallApp::_RunUninstallMsi, MSI upgrade guid empty"},
      {L"--command=msi_install --msi_upgrade_guid=..\\..\\Run", "CInstallApp::_RunMsiInstall, MSI upgrade guid invalid"},
      {L"--command=msi_uninstall --msi_upgrade_guid={00000000-0000-0000-0000-000000000000}\\x",
       "CInstallApp::_RunUninstallMsi, MSI upgrade guid invalid"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Installer(c.arguments).exitCode, 50u) << "the documented code of a bad identifier";
    // The four expected lines all differ, so a count of one holds even when the log still has the
    // lines of earlier cases.
    EXPECT_EQ(CountLinesContaining(InstallerLog(m_profile), c.line), 1) << c.line;
  }
  // The other tests find these names in the log once a version is raised or a deletion fails, so
  // their absence shows that the runs stopped before either step.
  EXPECT_EQ(CountLinesContaining(InstallerLog(m_profile), "_IncreaseActiveSetupVersion"), 0);
  EXPECT_EQ(CountLinesContaining(InstallerLog(m_profile), "DeleteRegNode"), 0);
}

}  // namespace
}  // namespace lifecycle
