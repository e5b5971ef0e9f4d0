/*
 * Drives the shell's link object to read, make or change one shortcut. That one COM object is used
 * through several interfaces: IShellLinkW reads or sets the parts, IPropertyStore holds the
 * application identifier, and IPersistFile loads and saves the whole, so changes reach the disk
 * only at Save. CreateShortcut starts from an empty object, while UpdateShortcut and ReadShortcut
 * start from LoadLinkFile. The two writers enter COM themselves; ReadShortcut relies on its caller
 * for that.
 */
#include "shell/shortcut_file.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <propidl.h>
#include <propsys.h>
#include <shlobj.h>

#include <vector>

#include "base/path_util.h"
#include "base/unique_resource.h"

namespace Utils {
namespace {

// System.AppUserModel.ID.
const PROPERTYKEY kAppUserModelId = {
    {0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};

constexpr DWORD kArgumentsLimit = 10240;

// A property value that owns what it holds.
class PropVariant {
 public:
  PropVariant() { ::PropVariantInit(&m_value); }
  ~PropVariant() { ::PropVariantClear(&m_value); }
  // A copy would share pwszVal, and both destructors would free it.
  PropVariant(const PropVariant&) = delete;
  PropVariant& operator=(const PropVariant&) = delete;
  // For calls that fill the value in; it must be empty then, as they overwrite it without freeing
  // what it held.
  PROPVARIANT* get() { return &m_value; }
  const PROPVARIANT& value() const { return m_value; }

  // A wide-string value (VT_LPWSTR) holding a copy of text.
  bool SetString(const std::wstring& text) {
    ::PropVariantClear(&m_value);
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // PropVariantClear frees a VT_LPWSTR with the COM task allocator, so the copy has to come from
    // there. The type is set only once the copy exists; when memory runs out the value stays
    // empty.
    auto* copy = static_cast<wchar_t*>(::CoTaskMemAlloc(bytes));
    if (copy == nullptr) return false;
    memcpy(copy, text.c_str(), bytes);
    m_value.vt = VT_LPWSTR;
    m_value.pwszVal = copy;
    return true;
  }

 private:
  PROPVARIANT m_value;
};

// The shell's link object; null, with *failure (when given) the creation's
// result, when it cannot be made.
ComPtr<IShellLinkW> CreateLinkObject(HRESULT* failure = nullptr) {
  ComPtr<IShellLinkW> link;
  const HRESULT created = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_IShellLinkW, link.put_void());
  if (FAILED(created)) {
    link.reset();
    if (failure != nullptr) *failure = created;
  }
  return link;
}

// Loads the shortcut file at path into a new link object; file is the
// interface it was loaded through, which saves it again.
bool LoadLinkFile(const std::wstring& path, ComPtr<IShellLinkW>& link,
                  ComPtr<IPersistFile>& file) {
  // Each step needs the one before it, and && stops at the first failure. link may be set even
  // when the result is false, so callers go by the result.
  link = CreateLinkObject();
  return link && SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put_void())) &&
         SUCCEEDED(file->Load(path.c_str(), STGM_READWRITE));
}

// Sets the identifier and commits; true when both succeeded.
bool StoreAppId(IShellLinkW* link, const std::wstring& appId) {
  ComPtr<IPropertyStore> store;
  if (FAILED(link->QueryInterface(IID_IPropertyStore, store.put_void()))) return false;
  PropVariant value;
  if (!value.SetString(appId)) return false;
  if (FAILED(store->SetValue(kAppUserModelId, value.value()))) return false;
  // The store holds the change until Commit, so this has to happen before the file is saved.
  return SUCCEEDED(store->Commit());
}

std::wstring WorkingDirectoryOf(const std::wstring& target) {
  const size_t last = target.find_last_of(L"\\/");
  // "C:\App\run.exe" gives "C:\App", without the separator.
  return last == std::wstring::npos ? target : target.substr(0, last);
}

// CreateShortcut's work: S_OK, or the result of the step that failed.
HRESULT SaveNewShortcut(const std::wstring& target, const std::wstring& arguments,
                        const std::wstring& lnkPath, const wchar_t* iconPath,
                        const wchar_t* appId) {
  // Declared first and so destroyed last: the link and file pointers must be released before COM
  // is left.
  ComApartment com;
  if (!com.ok()) return com.status();
  // Remains the answer should no object come back without a failure code.
  HRESULT result = E_FAIL;
  ComPtr<IShellLinkW> link = CreateLinkObject(&result);
  if (!link) return result;
  link->SetPath(target.c_str());
  link->SetWorkingDirectory(WorkingDirectoryOf(target).c_str());
  link->SetArguments(arguments.c_str());
  if (iconPath != nullptr) link->SetIconLocation(iconPath, 0);
  if (appId != nullptr && *appId != L'\0') StoreAppId(link.get(), appId);
  ComPtr<IPersistFile> file;
  result = link->QueryInterface(IID_IPersistFile, file.put_void());
  if (FAILED(result)) return result;
  return file->Save(lnkPath.c_str(), FALSE);
}

}  // namespace

bool ReadShortcut(const std::wstring& path, CShortcutInfo& info) {
  info.m_lnkPath = path;
  info.m_lnkFileName = GetFileName(path, true);
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  if (!LoadLinkFile(path, link, file)) return false;
  wchar_t target[MAX_PATH] = {};
  // A target that is not a file can succeed with an empty path, which makes the final result
  // false.
  if (SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_UNCPRIORITY))) {
    info.m_targetPath = target;
  }
  // One character longer than GetArguments is told, so a null follows whatever it writes.
  std::vector<wchar_t> arguments(kArgumentsLimit + 1, L'\0');
  if (SUCCEEDED(link->GetArguments(arguments.data(), kArgumentsLimit))) {
    info.m_arguments = arguments.data();
  }
  ComPtr<IPropertyStore> store;
  if (SUCCEEDED(link->QueryInterface(IID_IPropertyStore, store.put_void()))) {
    PropVariant value;
    // A link without the identifier can still succeed here with an empty variant, hence the type
    // check.
    if (SUCCEEDED(store->GetValue(kAppUserModelId, value.get())) &&
        value.value().vt == VT_LPWSTR && value.value().pwszVal != nullptr) {
      info.m_appId = value.value().pwszVal;
    }
  }
  return !info.m_targetPath.empty();
}

bool CreateShortcut(const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& lnkPath, const wchar_t* iconPath, const wchar_t* appId,
                    long* failure) {
  const HRESULT result = SaveNewShortcut(target, arguments, lnkPath, iconPath, appId);
  // Any other success code is reported as S_OK too.
  if (failure != nullptr) *failure = SUCCEEDED(result) ? S_OK : result;
  return SUCCEEDED(result);
}

bool UpdateShortcut(const std::wstring& lnkPath, const std::wstring& target,
                    const std::wstring& arguments, const std::wstring& workingDirectory,
                    const std::wstring& iconPath, int iconIndex, const std::wstring& appId) {
  ComApartment com;
  if (!com.ok()) return false;
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  if (!LoadLinkFile(lnkPath, link, file)) return false;
  if (!iconPath.empty()) link->SetIconLocation(iconPath.c_str(), iconIndex);
  if (!target.empty()) link->SetPath(target.c_str());
  if (!arguments.empty()) link->SetArguments(arguments.c_str());
  if (!workingDirectory.empty()) link->SetWorkingDirectory(workingDirectory.c_str());
  if (!appId.empty()) StoreAppId(link.get(), appId);
  return SUCCEEDED(file->Save(lnkPath.c_str(), TRUE));
}

}  // namespace Utils
