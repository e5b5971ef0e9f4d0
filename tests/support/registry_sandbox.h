// Registry isolation for tests. A ScopedRegistryKey is a fresh key under
// HKEY_CURRENT_USER\Software\TavikTests, deleted with its contents when the
// test ends. A ScopedUserHive additionally redirects this process's
// HKEY_CURRENT_USER to such a key, so code that writes fixed per-user key names
// lands in the sandbox; other processes see it under its real path.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_resource.h"

class ScopedRegistryKey {
 public:
  explicit ScopedRegistryKey(const std::wstring& tag = L"k");
  ~ScopedRegistryKey();
  ScopedRegistryKey(const ScopedRegistryKey&) = delete;
  ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

  // Sub-key path under HKEY_CURRENT_USER, e.g. Software\TavikTests\reg-12-1.
  const std::wstring& path() const { return m_path; }
  // The sub-key path of name below this key.
  std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

 private:
  std::wstring m_path;
};

class ScopedUserHive {
 public:
  explicit ScopedUserHive(const std::wstring& tag = L"hive");
  ~ScopedUserHive();
  ScopedUserHive(const ScopedUserHive&) = delete;
  ScopedUserHive& operator=(const ScopedUserHive&) = delete;

  bool ok() const { return m_ok; }
  // The real sub-key path under HKEY_CURRENT_USER that stands in for it.
  const std::wstring& path() const { return m_key.path(); }

 private:
  ScopedRegistryKey m_key;
  Utils::UniqueRegKey m_root;
  bool m_ok = false;
};

// Type and data of one value as read through the registry API; type 0 and no
// data when it is missing.
struct RegistryValue {
  DWORD type = 0;
  std::wstring text;   // REG_SZ and REG_EXPAND_SZ, without the ending null
  DWORD number = 0;    // REG_DWORD
  bool exists() const { return type != 0; }
};
RegistryValue ReadRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& name);
bool RegistryKeyExists(HKEY root, const std::wstring& subKey);
