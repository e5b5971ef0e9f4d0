/*
 * Holds the process-wide skin source behind a mutex and answers file reads and descriptions from
 * it.
 */
#include "current_skin.h"

#include <mutex>

namespace Toolkit {

namespace {

std::mutex g_skinMutex;
std::shared_ptr<const ISkinSource> g_skinSource;

// Returns a copy taken under the lock, so callers read without holding it and the source stays
// alive even if it is replaced meanwhile.
std::shared_ptr<const ISkinSource> CurrentSkinSource() {
  std::lock_guard<std::mutex> lock(g_skinMutex);
  return g_skinSource;
}

}  // namespace

void SetCurrentSkinSource(std::shared_ptr<const ISkinSource> source) {
  std::lock_guard<std::mutex> lock(g_skinMutex);
  g_skinSource = std::move(source);
}

bool ReadCurrentSkinFile(const std::wstring& name, std::string& bytes) {
  const std::shared_ptr<const ISkinSource> source = CurrentSkinSource();
  return source && source->ReadFile(name, bytes);
}

std::wstring DescribeCurrentSkinSource() {
  const std::shared_ptr<const ISkinSource> source = CurrentSkinSource();
  return source ? source->Describe() : std::wstring(L"no skin source");
}

}  // namespace Toolkit
