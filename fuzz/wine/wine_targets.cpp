/*
 * Feeds raw fuzz input to the XML document parser with its value readers, to the system handle
 * table and to the shortcut reader, and checks properties that must hold whatever the bytes are.
 * The harness picks one entry of the table at the end by its name and calls its function once per
 * input. A failed WINE_CHECK ends the process, so the code after it can rely on the condition.
 * Input that a parser refuses is a normal outcome, not a finding.
 */
#include "wine_targets.h"

#include <windows.h>

#include <string>
#include <vector>

#include "process/system_handles.h"
#include "shell/shortcut_file.h"
#include "ui_types.h"
#include "xml_document.h"

namespace WineFuzz {
namespace {

// Every attribute value through every reader the controls use on values.
void ReadValues(const std::wstring& value) {
  Toolkit::Colour colour{};
  Toolkit::ParseColour(value, colour);
  Toolkit::ParseBool(value);
  int number = 0;
  Toolkit::ParseInt(value, number);
  WINE_CHECK(Toolkit::ParseIntList(value, 4).size() <= 4);
  Toolkit::ParseRect(value);
  Toolkit::ParseSize(value);
  WINE_CHECK(Toolkit::AsciiLower(value).size() == value.size());
}

void SkinLayout(const uint8_t* data, size_t size) {
  Toolkit::CXmlElement root;
  std::wstring error;
  if (!Toolkit::ParseXmlDocument(std::string(reinterpret_cast<const char*>(data), size), root,
                                 error)) {
    WINE_CHECK(!error.empty());
    return;
  }
  WINE_CHECK(!root.name.empty());
  // Walked without recursion: the tree's depth is the input's.
  std::vector<const Toolkit::CXmlElement*> pending{&root};
  // The pending pointers stay valid because root is not changed during the walk.
  while (!pending.empty()) {
    const Toolkit::CXmlElement* element = pending.back();
    pending.pop_back();
    WINE_CHECK(!element->name.empty());
    for (const auto& [name, value] : element->attributes) {
      WINE_CHECK(!name.empty());
      WINE_CHECK(element->Find(name) != nullptr);
      ReadValues(value);
    }
    for (const auto& child : element->children) pending.push_back(&child);
  }
}

void HandleTable(const uint8_t* data, size_t size) {
  const std::vector<unsigned char> block(data, data + size);
  // Either layout reads only entries that lie inside the block.
  for (const auto layout : {Utils::HandleTableLayout::kExtended, Utils::HandleTableLayout::kLegacy}) {
    const Utils::SystemHandleTable table(block, layout);
    const size_t entrySize = layout == Utils::HandleTableLayout::kExtended
                                 ? 3 * sizeof(void*) + 16
                                 : 8 + 2 * sizeof(void*);
    const size_t header = layout == Utils::HandleTableLayout::kExtended ? 2 * sizeof(void*)
                                                                        : sizeof(void*);
    // With 8-byte pointers an extended table has a 16-byte header and 40-byte entries, so 96 bytes
    // hold at most two (16 + 2 * 40). An empty table is let through first, as the block may be
    // shorter than the header alone.
    WINE_CHECK(table.size() == 0 || header + table.size() * entrySize <= size);
    unsigned long long sum = 0;
    for (size_t i = 0; i < table.size(); ++i) sum += table[i].processId + table[i].handleValue;
    (void)sum;
  }
}

// The shortcut file the shortcut target writes each input to.
std::wstring ShortcutPath() {
  // Built once, so each run overwrites the same file; the process id keeps fuzzers running side by
  // side apart.
  static const std::wstring path = [] {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"wine_fuzz_" + std::to_wstring(::GetCurrentProcessId()) + L".lnk";
  }();
  return path;
}

void Shortcut(const uint8_t* data, size_t size) {
  const std::wstring path = ShortcutPath();
  // Share mode 0 shuts out other opens, so the handle has to be closed before ReadShortcut opens
  // the path.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  WINE_CHECK(file != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  const BOOL wrote = ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  ::CloseHandle(file);
  WINE_CHECK(wrote && written == size);
  CShortcutInfo info;
  const bool read = Utils::ReadShortcut(path, info);
  WINE_CHECK(!read || !info.m_targetPath.empty());
  // The length limits are checked after a failed read too.
  WINE_CHECK(info.m_targetPath.size() < MAX_PATH);
  WINE_CHECK(info.m_arguments.size() <= 10240);
  ::DeleteFileW(path.c_str());
}

}  // namespace

// The name is matched against the first argument and also starts the names of saved findings, so
// it must be valid in a file name.
const Target kTargets[] = {
    {"skin_layout", &SkinLayout},
    {"handle_table", &HandleTable},
    {"shortcut", &Shortcut},
};
const size_t kTargetCount = sizeof(kTargets) / sizeof(kTargets[0]);

}  // namespace WineFuzz
