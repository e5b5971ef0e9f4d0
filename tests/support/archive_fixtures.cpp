/*
 * Builds the paths of fixtures and their reference trees under one folder fixed at compile time,
 * and compares extracted trees. A comparison lists each tree recursively into a map from relative
 * path to attributes, walks the expected map against the actual one, and then looks for paths that
 * only the actual tree has. File contents are read only for paths that are files on both sides.
 */
#include "archive_fixtures.h"

#include <map>

#include "base/unique_resource.h"
#include "scoped_temp_dir.h"

#ifndef TAVIK_ARCHIVE_FIXTURE_DIR
#error "TAVIK_ARCHIVE_FIXTURE_DIR names the folder make_archive_fixtures.py writes"
#endif

namespace {

std::wstring WindowsSeparators(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

struct TreeItem {
  bool directory = false;
  WIN32_FILE_ATTRIBUTE_DATA data = {};
};

// Every path below root (relative, '\'-separated) with its attributes.
void ListTree(const std::wstring& root, const std::wstring& relative,
              std::map<std::wstring, TreeItem>& items) {
  WIN32_FIND_DATAW found;
  const std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
  Utils::UniqueFindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (!find) return;
  do {
    const std::wstring name = found.cFileName;
    // Without this the recursion would enter the folder itself and its parent again.
    if (name == L"." || name == L"..") continue;
    const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
    TreeItem item;
    item.directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    GetFileData(root + L"\\" + path, item.data);
    items[path] = item;
    if (item.directory) ListTree(root, path, items);
  } while (::FindNextFileW(find.get(), &found));
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

std::wstring ArchiveFixture(const std::wstring& relativePath) {
  return WindowsSeparators(std::wstring(TAVIK_ARCHIVE_FIXTURE_DIR) + L"/" + relativePath);
}

std::wstring ReferenceTree(const std::wstring& archiveName) {
  return ArchiveFixture(L"ref/" + archiveName);
}

std::vector<std::wstring> CompareTrees(const std::wstring& expected, const std::wstring& actual) {
  std::map<std::wstring, TreeItem> want;
  std::map<std::wstring, TreeItem> have;
  ListTree(expected, L"", want);
  ListTree(actual, L"", have);
  std::vector<std::wstring> differences;
  // Two empty or absent trees would otherwise count as equal, and a test whose reference tree was
  // never made would pass.
  if (want.empty()) differences.push_back(L"nothing to compare in " + expected);
  for (const auto& [path, item] : want) {
    const auto it = have.find(path);
    if (it == have.end()) {
      differences.push_back(L"missing: " + path);
      continue;
    }
    const TreeItem& got = it->second;
    if (got.directory != item.directory) {
      differences.push_back(L"kind differs: " + path);
      continue;
    }
    // A folder only has to exist as a folder; its times and attributes are not compared.
    if (item.directory) continue;
    if (ReadWholeFile(expected + L"\\" + path) != ReadWholeFile(actual + L"\\" + path)) {
      differences.push_back(L"content differs: " + path);
    }
    if (!SameTime(item.data.ftLastWriteTime, got.data.ftLastWriteTime)) {
      differences.push_back(L"last-write time differs: " + path);
    }
    // The XOR leaves the bits that differ and the mask keeps read-only: 0x21 against 0x20 gives
    // 0x01 and is reported, 0x20 against 0x80 gives 0xA0 and is not.
    if ((item.data.dwFileAttributes ^ got.data.dwFileAttributes) & FILE_ATTRIBUTE_READONLY) {
      differences.push_back(L"read-only attribute differs: " + path);
    }
  }
  for (const auto& [path, item] : have) {
    if (want.find(path) == want.end()) differences.push_back(L"unexpected: " + path);
  }
  return differences;
}

bool GetFileData(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
}

long long UnixSeconds(const FILETIME& time) {
  const unsigned long long value =
      (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // FILETIME counts 100 ns units from 1601, and 11644473600 seconds lie between then and 1970. A
  // value of 116444736015000000 divides to 11644473601 and returns 1, the half second dropped.
  // Subtracting after the cast to signed lets times before 1970 come out negative.
  return static_cast<long long>(value / 10000000ULL) - 11644473600LL;
}

bool ReadOnlyFilesAreReplaceable(const std::wstring& dir) {
  const std::wstring path = dir + L"\\read-only-probe.txt";
  Utils::UniqueHandle created(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY, nullptr));
  // The handle shares nothing, so left open it would make the second open fail whatever the
  // attribute says.
  created.reset();
  Utils::UniqueHandle replaced(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  const bool replaceable = replaced.valid();
  // The file can be deleted only once this handle is closed, and DeleteFileW refuses a file that
  // is still read-only.
  replaced.reset();
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(path.c_str());
  return replaceable;
}
