// The process enumeration and the product process search against helper
// programs started for real from install-root layouts on disk.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/path_util.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "helper_process.h"
#include "install/process_finder.h"
#include "registry_sandbox.h"
#include "scoped_temp_dir.h"
#include "test_paths.h"

namespace {

// All three localized names get the same value, so a test varies only that name and the version
// while the executable name stays fixed.
CProductConfig TestConfig(const std::wstring& englishName, const std::wstring& version) {
  CProductConfig config;
  config.m_productNameEn = englishName;
  config.m_productNameCn = englishName;
  config.m_productNameJp = englishName;
  config.m_exeFileName = L"Qorvane3.0.exe";
  config.m_productVersion = version;
  config.m_productInfoKey = L"Mirelo-qorvane";
  return config;
}

// Sorted, because Ours hands the result to set_intersection, which needs ascending input.
std::vector<DWORD> Ids(const std::vector<CFoundProcess>& list) {
  std::vector<DWORD> ids;
  for (const auto& p : list) ids.push_back(p.m_processId);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Only the processes a test started count; others of the system may be listed.
std::vector<DWORD> Ours(const std::vector<CFoundProcess>& list, std::vector<DWORD> ours) {
  std::vector<DWORD> found = Ids(list);
  std::vector<DWORD> result;
  std::sort(ours.begin(), ours.end());
  // Keeps the ids present in both sorted ranges: found {4, 8, 20} and ours {8, 12} give {8}.
  // Processes of the machine that no test started drop out here.
  std::set_intersection(found.begin(), found.end(), ours.begin(), ours.end(),
                        std::back_inserter(result));
  return result;
}

// Puts expected ids into the ascending order that Ours returns. Windows gives out process ids in
// no dependable order, so the order of the Start calls says nothing about it.
std::vector<DWORD> Sorted(std::vector<DWORD> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Members are destroyed in reverse order: the registry sandbox goes first, then the helper
// processes, then the folder tree. Windows does not delete the executable of a running process, so
// m_dir has to stay declared before m_processes.
class ProductProcesses : public ::testing::Test {
 protected:
  // Copies the helper program to root\relativeExe (with root\tavik.ini when
  // asked) and starts it there.
  const HelperProcess& Start(const std::wstring& root, const std::wstring& relativeExe,
                             bool versionFile) {
    const std::wstring exe = root + L"\\" + relativeExe;
    std::filesystem::create_directories(std::filesystem::path(exe).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the process starts.
    if (versionFile) std::ofstream(std::filesystem::path(root + L"\\tavik.ini")) << "app";
    ::CopyFileW(TestBinPath(L"tavik_test_file_holder.exe").c_str(), exe.c_str(), FALSE);
    // Each process is held through a unique_ptr, so the reference Start returns stays valid when a
    // later call makes the vector grow and move its elements.
    m_processes.push_back(std::make_unique<HelperProcess>(exe, std::vector<std::wstring>{}));
    EXPECT_TRUE(m_processes.back()->ready()) << Utils::WideToUtf8(exe);
    return *m_processes.back();
  }

  ScopedTempDir m_dir{L"procs"};
  // The processes end before their folders go.
  std::vector<std::unique_ptr<HelperProcess>> m_processes;
  ScopedUserHive m_hive{L"procs"};
};

// Six processes differ in one respect each. The second list must hold the product executable
// running from app under a root with tavik.ini, the first list the legacy TAVIK.exe from another
// subfolder. The launcher directly in the root, the root without tavik.ini and the differently
// named program must appear in neither.
TEST_F(ProductProcesses, NewAndOldProcessesOfInstallRoots) {
  const std::wstring rootA = m_dir / L"Root A";
  const std::wstring rootB = m_dir / L"Root B";
  const DWORD fresh = Start(rootA, L"app\\Qorvane3.0.exe", true).id();
  const DWORD legacy = Start(rootA, L"old\\TAVIK.exe", true).id();
  const DWORD launcher = Start(rootA, L"Qorvane3.0.exe", true).id();
  const DWORD noVersionFile = Start(m_dir / L"Plain", L"app\\Qorvane3.0.exe", false).id();
  // The different case of the file name must not keep this process out of the list.
  const DWORD otherRoot = Start(rootB, L"app\\qorvane3.0.EXE", true).id();
  const DWORD foreign = Start(rootB, L"app\\Other.exe", true).id();
  const std::vector<DWORD> all = {fresh, legacy, launcher, noVersionFile, otherRoot, foreign};
  const CProductConfig config = TestConfig(L"Qorvane3.0", L"4.9.5");

  FoundProcessLists lists;
  EXPECT_TRUE(Utils::FindProductProcesses(config, lists, L""));
  EXPECT_EQ(Ours(lists.second, all), Sorted({fresh, otherRoot}));
  EXPECT_EQ(Ours(lists.first, all), Sorted({legacy}));
  // The list may also hold processes of the machine, so the entry is looked up by id before its
  // fields are compared. Its directory keeps the trailing separator, and its parent is this test
  // process, which started the helper.
  for (const CFoundProcess& p : lists.second) {
    if (p.m_processId != fresh) continue;
    EXPECT_EQ(p.m_name, L"Qorvane3.0.exe");
    EXPECT_EQ(Utils::ToLower(p.m_path), Utils::ToLower(rootA + L"\\app\\Qorvane3.0.exe"));
    EXPECT_EQ(Utils::ToLower(p.m_directory), Utils::ToLower(rootA + L"\\app\\"));
    EXPECT_EQ(p.m_parentProcessId, ::GetCurrentProcessId());
  }

  // A target keeps roots that begin with it, in any case; lists are appended to.
  const size_t before = lists.second.size();
  // Only entries from index before onward belong to this second search. The target is Root A in
  // lower case with a separator at its end, so fresh is found again while otherRoot under Root B
  // is left out.
  EXPECT_TRUE(Utils::FindProductProcesses(config, lists, Utils::ToLower(rootA) + L"\\"));
  const std::vector<CFoundProcess> added(lists.second.begin() + before, lists.second.end());
  EXPECT_EQ(Ours(added, all), Sorted({fresh}));
  FoundProcessLists none;
  // A target that no root begins with gives false and adds nothing to either list.
  EXPECT_FALSE(Utils::FindProductProcesses(config, none, m_dir / L"Elsewhere"));
  EXPECT_TRUE(none.first.empty() && none.second.empty());
}

// Both helpers run from the same root, which is then registered as InstallDir. The two searches
// differ only in their config, and so in the legacy name looked for, which shows that the
// exclusion depends on that name and not on the root alone.
TEST_F(ProductProcesses, TheLegacyRegisteredRootIsLeftAloneOnlyForTavikExe) {
  const std::wstring legacyRoot = m_dir / L"Tavik";
  const DWORD registered = Start(legacyRoot, L"5.1\\Tavik.exe", true).id();
  const DWORD overseas = Start(legacyRoot, L"5.1\\Tavik-oversea.exe", true).id();
  Utils::UniqueRegKey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Tavik", 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  // The size of a REG_SZ value is given in bytes and includes the terminating null: a path of 10
  // characters is written as 22 bytes.
  ASSERT_EQ(::RegSetValueExW(key.get(), L"InstallDir", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(legacyRoot.c_str()),
                             static_cast<DWORD>((legacyRoot.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  const std::vector<DWORD> all = {registered, overseas};

  // Legacy name "Tavik.exe": the registered installation's process is passed over.
  FoundProcessLists lists;
  Utils::FindProductProcesses(TestConfig(L"Qorvane3.0", L"4.9.5"), lists, L"");
  EXPECT_TRUE(Ours(lists.first, all).empty());
  // Legacy name "Tavik-oversea.exe": no exclusion.
  FoundProcessLists beta;
  EXPECT_TRUE(Utils::FindProductProcesses(TestConfig(L"Tavik", L"5.0.0-BETA"), beta, L""));
  EXPECT_EQ(Ours(beta.first, all), Sorted({overseas}));
  EXPECT_TRUE(Ours(beta.second, all).empty());
}

// The callback reports through two flags: match adds the process to the count and to the list,
// stop ends the walk. Both must arrive cleared each time, or an answer given for one process would
// carry over to the next.
TEST(EnumProcesses, DeliversEveryProcessUntilTheCallbackStops) {
  int calls = 0;
  bool sawSelf = false;
  std::vector<CFoundProcess> list;
  const int matches = Utils::EnumProcesses(
      [&](const CFoundProcess& p, bool* match, bool* stop) {
        EXPECT_FALSE(*match);
        EXPECT_FALSE(*stop);
        // Id 0 is the system idle process, which must not be delivered.
        EXPECT_NE(p.m_processId, 0u);
        ++calls;
        // Only this process is matched, so the count and the list must both come to exactly one,
        // however many processes are running.
        if (p.m_processId == ::GetCurrentProcessId()) {
          sawSelf = true;
          *match = true;
          EXPECT_EQ(p.m_path, Utils::GetModulePath());
          EXPECT_EQ(p.m_directory, Utils::GetModuleDirectory());
        }
      },
      &list);
  EXPECT_TRUE(sawSelf);
  EXPECT_GT(calls, 1);
  EXPECT_EQ(matches, 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].m_processId, ::GetCurrentProcessId());

  calls = 0;
  // Without a list the matches are still counted. The first process sets both flags, so it counts
  // as 1 although it also ends the walk.
  EXPECT_EQ(Utils::EnumProcesses(
                [&](const CFoundProcess&, bool* match, bool* stop) {
                  ++calls;
                  *match = true;
                  *stop = true;
                },
                nullptr),
            1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
