// Helpers that turn a fuzz input into the values a target needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "parsing/text.h"

namespace FuzzInput {

// The bytes as little-endian UTF-16 units (an odd last byte is dropped).
inline Parsing::Text AsUtf16(const uint8_t* data, size_t size) {
  Parsing::Text text;
  text.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return text;
}

// An exactly sized heap copy of the bytes (one byte for none): a read past
// the input's end is then a sanitizer report.
inline std::unique_ptr<uint8_t[]> ExactCopy(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
  if (size > 0) std::memcpy(copy.get(), data, size);
  return copy;
}

inline std::string_view AsBytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// text cut at every separator unit.
inline std::vector<Parsing::Text> Split(Parsing::TextView text, char16_t separator) {
  std::vector<Parsing::Text> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == Parsing::TextView::npos ? Parsing::TextView::npos
                                                                          : end - start));
    if (end == Parsing::TextView::npos) return parts;
    start = end + 1;
  }
}

}  // namespace FuzzInput
