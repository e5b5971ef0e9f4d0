// The paint manager's process set-up: instance handle and skin source.
#include <mutex>

#include "current_skin.h"
#include "paint_manager.h"
#include "skin_zip_source.h"

namespace Toolkit {

namespace {

// Guards g_instance, which is written and read through the two functions below.
std::mutex g_setupMutex;
HINSTANCE g_instance = nullptr;

}  // namespace

void CPaintManagerUI::SetInstance(HINSTANCE instance) {
  std::lock_guard<std::mutex> lock(g_setupMutex);
  g_instance = instance;
}

HINSTANCE CPaintManagerUI::GetInstance() {
  std::lock_guard<std::mutex> lock(g_setupMutex);
  return g_instance;
}

std::wstring CPaintManagerUI::GetInstancePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(GetInstance(), &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    // A buffer that is too small makes the call return the buffer's size, so a length below it
    // proves the path is complete; otherwise the buffer doubles from MAX_PATH and the call
    // repeats.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

void CPaintManagerUI::SetResourcePath(const std::wstring& folder) {
  SetSkinSource(std::make_shared<CFolderSkinSource>(folder));
}

bool CPaintManagerUI::SetResourceZip(const void* data, size_t size) {
  std::shared_ptr<const ISkinSource> source = OpenZipSkinSource(data, size);
  // A failed open leaves the current source in place.
  if (!source) return false;
  SetSkinSource(std::move(source));
  return true;
}

void CPaintManagerUI::SetSkinSource(std::shared_ptr<const ISkinSource> source) {
  SetCurrentSkinSource(std::move(source));
}

bool CPaintManagerUI::ReadSkinFile(const std::wstring& name, std::string& bytes) {
  return ReadCurrentSkinFile(name, bytes);
}

std::wstring CPaintManagerUI::DescribeSkinSource() { return DescribeCurrentSkinSource(); }

}  // namespace Toolkit
