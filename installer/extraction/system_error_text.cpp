/*
 * Builds one line of UTF-8 text from a message, an error code and the system's own description of
 * that code.
 */
#include "extraction/system_error_text.h"

#include "base/string_util.h"
#include "base/unique_resource.h"

namespace {

constexpr size_t kTextLimit = 1000;

std::string SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The system allocates the buffer, so the owner takes it before the early return below.
  Utils::UniqueLocalMem owner(buffer);
  if (length == 0 || buffer == nullptr) return std::string();
  std::wstring text(buffer, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  return Utils::WideToUtf8(text);
}

}  // namespace

std::string SystemErrorText(const char* message, DWORD code) {
  std::string text = std::string(message) + ". System error code:" + std::to_string(code);
  const std::string system = SystemMessage(code);
  if (!system.empty()) text += " : " + system;
  if (text.size() > kTextLimit) {
    // If a three-byte character fills bytes 998 to 1000, byte 1000 is a continuation byte and the
    // cut moves back to 998, dropping the character whole.
    size_t cut = kTextLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
  }
  return text;
}
