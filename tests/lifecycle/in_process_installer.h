// This process as the installer, for tests that call the procedures in
// process: the profile's folders in its environment, the embedded documents
// loaded, the log in the profile's data folder.
#pragma once

#include <gtest/gtest.h>

#include "installed_product.h"
#include "scoped_env.h"
#include "test_app.h"

namespace lifecycle {

class InProcessInstaller : public ProductTest {
 protected:
  InProcessInstaller()
      : m_appData(L"APPDATA", m_profile.roaming().c_str()),
        m_localAppData(L"LOCALAPPDATA", m_profile.local().c_str()),
        m_temp(L"TEMP", m_profile.temp().c_str()),
        m_tmp(L"TMP", m_profile.temp().c_str()) {}

  void SetUp() override {
    ProductTest::SetUp();
    ASSERT_EQ(m_app._InitCommon(L"installer",
                                [this] {
                                  return m_profile.roaming() + L"\\" + kDataDir +
                                         L"\\sdk_storage\\log";
                                },
                                false),
              0);
  }

  ScopedEnv m_appData, m_localAppData, m_temp, m_tmp;
  TestApp m_app;
};

}  // namespace lifecycle
