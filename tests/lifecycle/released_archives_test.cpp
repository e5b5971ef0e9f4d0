// The archives the install procedure releases (raw.zip and tavik.zip, in TEMP
// or in the fallback folder when TEMP refuses them) are gone when the install
// ends, whether it succeeded or failed; on a failure already when it is
// reported, since the install window's failure prompt ends the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "in_process_installer.h"
#include "installed_product.h"
#include "procedure/install_config.h"
#include "procedure/install_procedure.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

class ReleasedArchives : public InProcessInstaller {
 protected:
  std::wstring FallbackDir() const { return m_profile.roaming() + L"\\TavikInstTemp"; }

  // Any released archive still in TEMP or in the fallback folder.
  bool AnyLeft() const {
    for (const wchar_t* name : {L"\\raw.zip", L"\\tavik.zip"}) {
      if (fs::is_regular_file(m_profile.temp() + name)) return true;
    }
    return fs::exists(FallbackDir());
  }
};

TEST_F(ReleasedArchives, AreGoneWhenTheInstallEndsHoweverItEnds) {
  const struct {
    const char* name;
    // A folder named tavik.zip in TEMP: the fallback folder is used.
    bool tempRefusesPayload;
    // A folder named icon.ico in the root: the install fails after releasing.
    bool iconBlocked;
    int result;
  } cases[] = {
      {"success", false, false, InstallUtils::kInstallOk},
      {"failure", false, true, InstallerExit::kInstallSmallArchiveFailed.result},
      {"fallback success", true, false, InstallUtils::kInstallOk},
      {"fallback failure", true, true, InstallerExit::kInstallSmallArchiveFailed.result},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring root = m_profile.local() + L"\\Case" + std::to_wstring(++index);
    const std::wstring blocker = m_profile.temp() + L"\\tavik.zip";
    // Each case starts from a clean TEMP, whatever an earlier one left.
    std::error_code ignored;
    for (const wchar_t* name : {L"\\raw.zip", L"\\tavik.zip"}) {
      fs::remove(m_profile.temp() + name, ignored);
    }
    fs::remove_all(FallbackDir(), ignored);
    if (c.tempRefusesPayload) CreateFolders(blocker);
    if (c.iconBlocked) CreateFolders(root + L"\\icon.ico");
    bool failed = false;
    bool leftAtFailure = false;
    bool fallbackUsed = false;
    CInstallConfig config;
    config.m_installDir = root;

    const auto watch = [&](int code, const std::wstring&) {
      if (code >= 0) {
        fallbackUsed = fallbackUsed || fs::exists(FallbackDir() + L"\\raw.zip");
        return;
      }
      failed = true;
      leftAtFailure = leftAtFailure || AnyLeft();
    };
    const int result = InstallUtils::Install(MakeInstallRequest(*g_app, config), watch);

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(failed, c.result != InstallUtils::kInstallOk);
    EXPECT_EQ(fallbackUsed, c.tempRefusesPayload);
    EXPECT_FALSE(leftAtFailure);
    EXPECT_FALSE(AnyLeft());
    if (c.tempRefusesPayload) {
      // The user's own folder of that name stays.
      EXPECT_TRUE(fs::is_directory(blocker));
      fs::remove(blocker);
    }
  }
}

}  // namespace
}  // namespace lifecycle
