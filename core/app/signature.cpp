#include "app/signature.h"

#include <windows.h>
// Lean Windows headers leave out the cryptography types the catalog API needs.
#include <wincrypt.h>
#include <mscat.h>
#include <softpub.h>
#include <wintrust.h>

#include "base/path_util.h"
#include "base/seh_guard.h"
#include "base/unique_resource.h"

namespace Utils {
namespace {

constexpr DWORD kMaxCatalogs = 5;
constexpr DWORD kCatalogHashSize = 100;

// The settings both checks share: no user interface, no revocation look-up,
// no state kept between calls, no download. The caller fills in the union
// member that unionChoice names.
WINTRUST_DATA QuietTrustData(DWORD unionChoice) {
  WINTRUST_DATA data = {};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = unionChoice;
  data.dwStateAction = WTD_STATEACTION_IGNORE;
  data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
  return data;
}

struct EmbeddedCheck {
  const std::wstring* path;
  LONG status;
};

void RunEmbeddedCheck(void* context) {
  auto* check = static_cast<EmbeddedCheck*>(context);
  WINTRUST_FILE_INFO file = {};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = check->path->c_str();
  GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_DATA data = QuietTrustData(WTD_CHOICE_FILE);
  data.pFile = &file;
  check->status = ::WinVerifyTrust(nullptr, &policy, &data);
}

// The catalog administrator context and the catalog context in hand. They live
// in the caller's frame, outside the guarded call, so that they are released
// even when a structured exception abandons the sequence half way.
class CatalogContexts {
 public:
  CatalogContexts() = default;
  ~CatalogContexts() {
    if (catalog != nullptr) ::CryptCATAdminReleaseCatalogContext(admin, catalog, 0);
    if (admin != nullptr) ::CryptCATAdminReleaseContext(admin, 0);
  }
  CatalogContexts(const CatalogContexts&) = delete;
  CatalogContexts& operator=(const CatalogContexts&) = delete;

  HCATADMIN admin = nullptr;
  HCATINFO catalog = nullptr;
};

struct CatalogCheck {
  const std::wstring* path;
  CatalogContexts contexts;
  UniqueHandle hashFile;
  UniqueHandle memberFile;
  bool verified = false;
};

UniqueHandle OpenForReading(const std::wstring& path) {
  return UniqueHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void RunCatalogCheck(void* context) {
  auto* check = static_cast<CatalogCheck*>(context);
  GUID policy = DRIVER_ACTION_VERIFY;
  if (!::CryptCATAdminAcquireContext(&check->contexts.admin, &policy, 0)) {
    check->contexts.admin = nullptr;
    return;
  }
  check->hashFile = OpenForReading(*check->path);
  if (!check->hashFile) return;
  BYTE hash[kCatalogHashSize] = {};
  DWORD hashSize = sizeof(hash);
  if (!::CryptCATAdminCalcHashFromFileHandle(check->hashFile.get(), &hashSize, hash, 0)) return;
  check->hashFile.reset();
  check->memberFile = OpenForReading(*check->path);
  if (!check->memberFile) return;

  const std::wstring fileName = GetFileName(*check->path, true);
  for (DWORD examined = 0;; ++examined) {
    // Passing the previous context lets the enumeration release it.
    HCATINFO next = ::CryptCATAdminEnumCatalogFromHash(check->contexts.admin, hash, hashSize, 0,
                                                       &check->contexts.catalog);
    check->contexts.catalog = next;
    if (next == nullptr || examined >= kMaxCatalogs) return;

    CATALOG_INFO catalogInfo = {};
    catalogInfo.cbStruct = sizeof(catalogInfo);
    if (!::CryptCATCatalogInfoFromContext(next, &catalogInfo, 0)) continue;

    WINTRUST_CATALOG_INFO member = {};
    member.cbStruct = sizeof(member);
    member.pcwszCatalogFilePath = catalogInfo.wszCatalogFile;
    member.pcwszMemberTag = check->path->c_str();
    member.pcwszMemberFilePath = fileName.c_str();
    member.hMemberFile = check->memberFile.get();
    member.pbCalculatedFileHash = hash;
    member.cbCalculatedFileHash = hashSize;
    WINTRUST_DATA data = QuietTrustData(WTD_CHOICE_CATALOG);
    data.pCatalog = &member;
    GUID driverPolicy = DRIVER_ACTION_VERIFY;
    // All bits set: there is no interactive user to ask.
    if (::WinVerifyTrust(reinterpret_cast<HWND>(INVALID_HANDLE_VALUE), &driverPolicy, &data) ==
        ERROR_SUCCESS) {
      check->verified = true;
      return;
    }
  }
}

}  // namespace

bool VerifyEmbeddedSignature(const std::wstring& path) {
  if (path.empty()) return false;
  EmbeddedCheck check{&path, -1};
  return CallWithSehGuard(RunEmbeddedCheck, &check) && check.status == ERROR_SUCCESS;
}

bool VerifyCatalogSignature(const std::wstring& path) {
  if (path.empty()) return false;
  CatalogCheck check;
  check.path = &path;
  return CallWithSehGuard(RunCatalogCheck, &check) && check.verified;
}

}  // namespace Utils
