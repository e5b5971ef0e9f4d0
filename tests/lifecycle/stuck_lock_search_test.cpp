// Lock-holder searches whose name queries never return, then an install and an
// uninstall in the same process: the queries cost their bound, nothing is
// terminated, and the process keeps working. The queries are made to block
// through the search's test seam (on Windows a synchronous pipe with a read
// pending does it; Wine answers such queries at once).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "base/string_util.h"
#include "base/unique_resource.h"
#include "in_process_installer.h"
#include "install/lock_holders.h"
#include "installed_product.h"
#include "procedure/install_config.h"
#include "procedure/install_procedure.h"
#include "process/system_handles.h"
#include "progress_recorder.h"
#include "scoped_temp_dir.h"
#include "uninstall_procedure.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

// The seam's state: queries of files named *.stuck wait for the release,
// which comes only when the test is over.
HANDLE g_release = nullptr;
std::atomic<int> g_blocked{0};
std::atomic<int> g_returned{0};

bool StuckNameQuery(HANDLE handle, std::wstring& path) {
  if (!Utils::GetHandleObjectName(handle, path)) return false;
  if (!Utils::EndsWith(Utils::ToLower(path), L".stuck")) return true;
  ++g_blocked;
  ::WaitForSingleObject(g_release, INFINITE);
  ++g_returned;
  return false;
}

class StuckLockSearch : public InProcessInstaller {
 protected:
  void SetUp() override {
    InProcessInstaller::SetUp();
    if (HasFatalFailure()) return;
    g_release = m_release.get();
    m_previousQuery = Utils::SetHandleNameQueryForTesting(StuckNameQuery);
    m_previousBound = Utils::SetHandleProbeBoundForTesting(kBoundMs);
  }
  void TearDown() override {
    Utils::SetHandleNameQueryForTesting(m_previousQuery);
    Utils::SetHandleProbeBoundForTesting(m_previousBound);
    // The workers left behind end by themselves once their queries return.
    ::SetEvent(m_release.get());
    for (int waited = 0; g_returned < g_blocked && waited < 10000; waited += 10) ::Sleep(10);
    EXPECT_EQ(g_returned.load(), g_blocked.load());
    InProcessInstaller::TearDown();
  }

  static constexpr unsigned long kBoundMs = 150;
  Utils::UniqueHandle m_release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  Utils::HandleNameQuery m_previousQuery = nullptr;
  unsigned long m_previousBound = 0;
};

Utils::UniqueHandle Hold(const std::wstring& path) {
  return Utils::UniqueHandle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST_F(StuckLockSearch, FiftySearchesEndAndTheProcessStillInstallsAndUninstalls) {
  const std::wstring stuck = m_profile.work() + L"\\stuck";
  const std::wstring searched = m_profile.work() + L"\\searched";
  CreateFolders(stuck);
  CreateFolders(searched);
  std::vector<Utils::UniqueHandle> held;
  held.push_back(Hold(searched + L"\\found.txt"));
  ASSERT_TRUE(held.back());

  for (int search = 0; search < 50; ++search) {
    // Three new handles whose queries never return, for each search; those
    // of earlier searches still wait and are passed over.
    for (int i = 0; i < 3; ++i) {
      held.push_back(Hold(stuck + L"\\" + std::to_wstring(search * 3 + i) + L".stuck"));
      ASSERT_TRUE(held.back());
    }
    const int blockedBefore = g_blocked;
    std::vector<CLockHolderInfo> holders;
    const ULONGLONG start = ::GetTickCount64();
    ASSERT_TRUE(Utils::FindLockHolders(searched, holders)) << search;
    // Generous: three bounds and the rest of the table.
    EXPECT_LT(::GetTickCount64() - start, 10000u) << search;
    ASSERT_EQ(holders.size(), 1u) << search;
    EXPECT_EQ(holders[0].m_filePath, searched + L"\\found.txt");
    EXPECT_EQ(g_blocked - blockedBefore, 3) << search;
  }

  // The install's and the uninstall's own searches meet the same queries.
  const std::wstring root = m_profile.local() + L"\\AfterStuckSearches";
  CInstallConfig config;
  config.m_installDir = root;
  ProgressRecorder progress;
  ASSERT_EQ(InstallUtils::Install(MakeInstallRequest(*g_app, config), progress.callback()),
            InstallUtils::kInstallOk);
  EXPECT_EQ(ReadWholeFile(root + L"\\tavik.ini"), "app");
  EXPECT_EQ(ListTree(root + L"\\app"), ListTree(SamplePayloadDir()));

  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  ProgressRecorder removal;
  const UninstallUtils::CUninstallRequest request{root, g_app->GetConfig(),
                                                  g_app->GetProductName()};
  EXPECT_EQ(UninstallUtils::Uninstall(request, removal.callback()), 0);
  ::CoUninitialize();
  EXPECT_FALSE(fs::exists(root));
  ASSERT_FALSE(removal.reports.empty());
  EXPECT_EQ(removal.reports.back().first, 100);
  EXPECT_EQ(g_blocked.load(), 3 * 50) << "the install's and the uninstall's searches asked again";
  EXPECT_EQ(g_returned.load(), 0) << "a query that never returns returned";
}

}  // namespace
}  // namespace lifecycle
