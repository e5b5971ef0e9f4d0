/*
 * Builds the registry paths of an installation and writes or deletes its values for the current
 * user. The functions that touch the uninstall entry all take its path from GetUninstallEntryKey
 * and stop on an empty one before they reach the registry. WriteUninstallEntry creates the key,
 * while WriteUninstallEntryDetails only opens it, so on a first install the former has to run
 * first.
 */
#include "registry/registry_records.h"

#include <windows.h>

#include <cwchar>

#include "base/format.h"
#include "base/unique_resource.h"
#include "registry/registry_util.h"

namespace Utils {

std::wstring GetProductRegistryKey(const CProductConfig& config) {
  return L"Software\\" + config.m_productInfoKey;
}

std::wstring GetUninstallEntryKey(const std::wstring& uninstallKey) {
  if (uninstallKey.empty()) return std::wstring();
  return FormatString(kUninstallKeyFormat, uninstallKey.c_str());
}

bool SetAutoRun(const std::wstring& valueName, const std::wstring& command, LSTATUS* status) {
  const LSTATUS written = TryRegWriteString(HKEY_CURRENT_USER, kRunKey, valueName, command);
  if (status != nullptr) *status = written;
  return written == ERROR_SUCCESS;
}

bool RemoveAutoRun(const std::wstring& valueName) {
  return RegRemoveValue(HKEY_CURRENT_USER, kRunKey, valueName);
}

namespace {

bool SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
  // REG_SZ data is sized in bytes and includes the terminating null: "abc" is 4 characters, so 8
  // bytes.
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          bytes) == ERROR_SUCCESS;
}

}  // namespace

bool WriteUninstallEntry(const std::wstring& uninstallKey, const std::wstring& displayName,
                         const std::wstring& uninstallerPath, const std::wstring& iconPath,
                         const std::wstring& displayVersion, uint32_t sizeKb,
                         const std::wstring& publisher) {
  const std::wstring subKey = GetUninstallEntryKey(uninstallKey);
  if (subKey.empty()) return false;
  UniqueRegKey key;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The || chain stops at the first failed write, so the order here decides which values exist
  // after a failure.
  if (!SetString(key.get(), L"UninstallString", uninstallerPath) ||
      !SetString(key.get(), L"DisplayIcon", iconPath) ||
      !SetString(key.get(), L"DisplayName", displayName) ||
      !SetString(key.get(), L"DisplayVersion", displayVersion)) {
    return false;
  }
  if (sizeKb != 0) {
    const DWORD size = sizeKb;
    if (::RegSetValueExW(key.get(), L"EstimatedSize", 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&size), sizeof(size)) != ERROR_SUCCESS) {
      return false;
    }
  }
  if (!publisher.empty()) SetString(key.get(), L"Publisher", publisher);
  return true;
}

LONG WriteUninstallEntryDetails(const std::wstring& uninstallKey,
                                const CUninstallEntryDetails& details) {
  const std::wstring subKey = GetUninstallEntryKey(uninstallKey);
  if (subKey.empty()) return ERROR_INVALID_PARAMETER;
  UniqueRegKey key;
  // Opens without creating, so a missing entry comes back as an error instead of a new key that
  // holds only these details.
  LONG status = ::RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_SET_VALUE, key.put());
  // Both lambdas share status and do nothing once it holds an error. The calls below can therefore
  // follow each other unchecked, and the first error is the one returned; a failed open skips them
  // all.
  const auto setText = [&](const wchar_t* name, const std::wstring& value) {
    if (status != ERROR_SUCCESS) return;
    status = ::RegSetValueExW(key.get(), name, 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  };
  const auto setOne = [&](const wchar_t* name) {
    const DWORD one = 1;
    if (status != ERROR_SUCCESS) return;
    status = ::RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                              sizeof(one));
  };
  setText(L"QuietUninstallString", details.quietUninstallString);
  setText(L"InstallLocation", details.installLocation);
  setText(L"InstallDate", details.installDate);
  setOne(L"NoModify");
  setOne(L"NoRepair");
  return status;
}

std::wstring InstallDateText(const SYSTEMTIME& localTime) {
  wchar_t text[16] = {};
  // Zero padding keeps the text at eight characters for a four-digit year: month 3, day 7 ends in
  // "0307". The buffer also holds the largest WORD values, three times five digits plus the null.
  swprintf(text, 16, L"%04u%02u%02u", localTime.wYear, localTime.wMonth, localTime.wDay);
  return text;
}

bool RemoveUninstallEntry(const std::wstring& uninstallKey) {
  const std::wstring subKey = GetUninstallEntryKey(uninstallKey);
  // The empty test comes first because deleting with an empty sub-key would be aimed at
  // HKEY_CURRENT_USER itself rather than at one entry.
  return !subKey.empty() && RegRemoveKey(HKEY_CURRENT_USER, subKey);
}

}  // namespace Utils
