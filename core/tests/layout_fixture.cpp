/*
 * Builds small installations on disk for tests, from a fixed product configuration and helpers
 * that make a folder and fill it with tiny files. The executables hold only the letters MZ, so
 * they can be found by name but not run.
 */
#include "layout_fixture.h"

#include "base/string_util.h"
#include "file_test_util.h"
#include "files/directory_util.h"

CProductConfig TestConfig() {
  CProductConfig config;
  config.m_productNameEn = L"Qorvane3.0";
  config.m_exeFileName = L"Qorvane3.0.exe";
  config.m_versionFileName = L"tavik.ini";
  config.m_versionDirName = L"app";
  config.m_productVersion = L"4.9.5";
  config.m_installDirName = L"Qorvane3.0";
  config.m_productInfoKey = L"Mirelo-qorvane";
  config.m_uninstallKey = L"Mirelo-qorvane";
  config.m_autolaunchKey = L"Mirelo-qorvane";
  config.m_dataDirName = L"TavikShell-ka-qorvane";
  config.m_oldDataDirName = L"Tavik-ka-qorvane";
  return config;
}

void MakeVersionDir(const std::wstring& path, const std::wstring& exeName, bool withManifest) {
  Utils::EnsureDirectory(path, false);
  WriteTestFile(path + L"\\" + exeName, "MZ");
  if (withManifest) {
    WriteTestFile(path + L"\\manifest.json",
                  "{\"launchName\": \"" + Utils::WideToUtf8(exeName) + "\"}");
  }
}

// The file names are written out here instead of being read from TestConfig, so change both
// together. No version directory is made; a test that needs one also calls MakeVersionDir.
void MakeInstallRoot(const std::wstring& root, const std::wstring& versionName) {
  Utils::EnsureDirectory(root, false);
  WriteTestFile(root + L"\\Qorvane3.0.exe", "MZ");
  WriteTestFile(root + L"\\uninstall.exe", "MZ");
  WriteTestFile(root + L"\\tavik.ini", Utils::WideToUtf8(versionName));
}
