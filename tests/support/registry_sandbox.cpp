/*
 * Creates uniquely named keys under HKEY_CURRENT_USER, can point the process's HKEY_CURRENT_USER
 * at one of them, and reads values back for checks. A ScopedUserHive builds on a
 * ScopedRegistryKey, and the order matters: the key is created and opened in the real hive before
 * the redirection, and the redirection ends before the key is deleted.
 */
#include "registry_sandbox.h"

#include <vector>

#include "base/unique_resource.h"

namespace {

// The process id separates test programs running side by side, and the counter separates keys made
// within one clock tick.
std::wstring UniqueKeyPath(const std::wstring& tag) {
  static unsigned counter = 0;
  return L"Software\\TavikTests\\" + tag + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
         std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(++counter);
}

}  // namespace

ScopedRegistryKey::ScopedRegistryKey(const std::wstring& tag) : m_path(UniqueKeyPath(tag)) {
  Utils::UniqueRegKey key;
  ::RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    key.put(), nullptr);
}

ScopedRegistryKey::~ScopedRegistryKey() {
  // The tree call empties the key, the second one removes the key itself.
  ::RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, m_path.c_str());
}

ScopedUserHive::ScopedUserHive(const std::wstring& tag) : m_key(tag) {
  // If this fails, m_ok stays false and HKEY_CURRENT_USER still means the real hive, so a test
  // must check ok() before it writes.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, m_key.path().c_str(), 0, KEY_ALL_ACCESS, m_root.put()) !=
      ERROR_SUCCESS) {
    return;
  }
  m_ok = ::RegOverridePredefKey(HKEY_CURRENT_USER, m_root.get()) == ERROR_SUCCESS;
}

ScopedUserHive::~ScopedUserHive() {
  // Back to the real hive before the sandbox key is closed and deleted.
  if (m_ok) ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
}

RegistryValue ReadRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& name) {
  RegistryValue result;
  Utils::UniqueRegKey owner;
  if (::RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, owner.put()) != ERROR_SUCCESS) {
    return result;
  }
  HKEY key = owner.get();
  DWORD type = 0;
  DWORD bytes = 0;
  if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
    // The first query gives only the size. The spare zeroed character ends the text even when the
    // value was stored without its null, or with no data.
    std::vector<BYTE> data(bytes + sizeof(wchar_t), 0);
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &bytes) ==
        ERROR_SUCCESS) {
      // Set only once the data has been read, so a failed second query still looks like a missing
      // value. Other types report their type with empty text and a zero number.
      result.type = type;
      if (type == REG_SZ || type == REG_EXPAND_SZ) {
        result.text = reinterpret_cast<const wchar_t*>(data.data());
      } else if (type == REG_DWORD && bytes == sizeof(DWORD)) {
        result.number = *reinterpret_cast<const DWORD*>(data.data());
      }
    }
  }
  return result;
}

bool RegistryKeyExists(HKEY root, const std::wstring& subKey) {
  Utils::UniqueRegKey key;
  return ::RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}
