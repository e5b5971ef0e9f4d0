// The per-user registry records of an installation: the product key, the
// entry in the system's list of installed programs and the start-up entry.
// Everything lives under HKEY_CURRENT_USER in the default registry view; the
// writers log nothing and report through their results.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "config/product_config.h"

namespace Utils {

// Value names of the product key (all REG_SZ).
constexpr wchar_t kProductLocaleNameValue[] = L"LocaleName";
constexpr wchar_t kProductInstallDirValue[] = L"InstallDir";
constexpr wchar_t kProductExeFileNameValue[] = L"ExeFileName";
constexpr wchar_t kProductVersionValue[] = L"Version";
constexpr wchar_t kProductDataDirValue[] = L"DataDir";

// The product key of older editions, read only.
constexpr wchar_t kLegacyProductKey[] = L"Software\\Tavik";

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kUninstallKeyFormat[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s";

// Records older editions left behind, repaired or removed by later runs.
constexpr wchar_t kDeprecatedAutoRunValue[] = L"Tavik";
constexpr wchar_t kDeprecatedUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavik";

// "Software\" + product_info_key.
std::wstring GetProductRegistryKey(const CProductConfig& config);

// The uninstall entry's sub-key for uninstallKey; empty for an empty name,
// which would otherwise name the whole list of installed programs.
std::wstring GetUninstallEntryKey(const std::wstring& uninstallKey);

// Writes or deletes the named REG_SZ value of the Run key. The caller passes
// the command already quoted. *status (when given) is the write's status
// (TryRegWriteString).
bool SetAutoRun(const std::wstring& valueName, const std::wstring& command,
                LSTATUS* status = nullptr);
bool RemoveAutoRun(const std::wstring& valueName);

// Creates or opens the uninstall entry and writes "UninstallString",
// "DisplayIcon", "DisplayName", "DisplayVersion" in this order, then
// "EstimatedSize" (REG_DWORD) when sizeKb is not 0; the first failure ends
// with false, keeping what was written. Then "Publisher" when publisher is not
// empty, its result ignored. Values this call does not write stay as they were.
bool WriteUninstallEntry(const std::wstring& uninstallKey, const std::wstring& displayName,
                         const std::wstring& uninstallerPath, const std::wstring& iconPath,
                         const std::wstring& displayVersion, uint32_t sizeKb,
                         const std::wstring& publisher);

// What deployment tools and the system's settings read from the entry beside
// the values above.
struct CUninstallEntryDetails {
  std::wstring quietUninstallString;  // the uninstaller's command line for a silent removal
  std::wstring installLocation;       // the install root
  std::wstring installDate;           // yyyymmdd
};

// Writes "QuietUninstallString", "InstallLocation", "InstallDate" and the
// REG_DWORD values "NoModify" = 1 and "NoRepair" = 1 (the program offers
// neither) into an existing entry. Returns ERROR_SUCCESS, or the error of the
// first failure, keeping what was written.
LONG WriteUninstallEntryDetails(const std::wstring& uninstallKey,
                                const CUninstallEntryDetails& details);

// The local date as an entry's "InstallDate" writes it: yyyymmdd.
std::wstring InstallDateText(const SYSTEMTIME& localTime);

// Deletes the uninstall entry's key with every value and sub-key.
bool RemoveUninstallEntry(const std::wstring& uninstallKey);

}  // namespace Utils
