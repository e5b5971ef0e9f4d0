// An installation of the product made by hand for one test: the install root
// with its launcher, uninstaller, icon, version file and version directories,
// the product's registry records, its desktop and start-menu shortcuts and
// its data folder, all for the user of a TestUserProfile. The records and the
// desktop are the prefix's shared ones: tests that use this fixture hold the
// CTest resource lock tavik_product_records.
#pragma once

#include <string>
#include <vector>

#include "program_runner.h"

// Names of the shipped product configuration.
constexpr wchar_t kProductName[] = L"Qorvane3.0";
constexpr wchar_t kExeFileName[] = L"Qorvane3.0.exe";
constexpr wchar_t kRecordName[] = L"Mirelo-qorvane";  // product, uninstall and start-up records
constexpr wchar_t kProductKey[] = L"Software\\Mirelo-qorvane";
constexpr wchar_t kDataDirName[] = L"TavikShell-ka-qorvane";

// Removes the product's registry records and desktop shortcut, whoever wrote them.
void RemoveProductRecords();

// Whether the product key, the uninstall entry and the start-up value exist.
struct ProductRecordsState {
  bool productKey = false;
  bool uninstallEntry = false;
  bool autoRun = false;
};
ProductRecordsState ReadProductRecords();

class ProductFixture {
 public:
  // Builds the installation below root (created, without trailing separator)
  // for the user of profile.
  ProductFixture(const TestUserProfile& profile, const std::wstring& root);
  ~ProductFixture();
  ProductFixture(const ProductFixture&) = delete;
  ProductFixture& operator=(const ProductFixture&) = delete;

  bool ok() const { return m_ok; }
  const std::wstring& root() const { return m_root; }
  std::wstring operator/(const std::wstring& name) const { return m_root + L"\\" + name; }
  std::wstring uninstaller() const { return *this / L"uninstall.exe"; }
  const std::wstring& dataDir() const { return m_dataDir; }
  const std::wstring& desktopShortcut() const { return m_desktopShortcut; }
  const std::wstring& startMenuShortcut() const { return m_startMenuShortcut; }
  // A product shortcut of the start menu whose target no longer exists.
  const std::wstring& brokenShortcut() const { return m_brokenShortcut; }

 private:
  std::wstring m_root;
  std::wstring m_dataDir;
  std::wstring m_desktopShortcut;
  std::wstring m_startMenuShortcut;
  std::wstring m_brokenShortcut;
  bool m_ok = false;
};

// Paths of every file and directory below directory (relative, sorted); empty
// when it does not exist.
std::vector<std::wstring> ListTree(const std::wstring& directory);

// Full Windows path of the helper program that holds files open.
std::wstring FileHolderPath();
