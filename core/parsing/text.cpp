/*
 * Converts between UTF-8, code page 437, ASCII and UTF-16 text, and offers small ASCII-only case
 * and prefix helpers. The conversions do not fail on malformed input: Utf8ToText and TextToUtf8
 * put U+FFFD in place of what they cannot convert, and a caller that must tell valid UTF-8 apart
 * asks IsValidUtf8. That check and Utf8ToText share SecondByteRange, so both accept the same
 * sequences.
 */
#include "parsing/text.h"

namespace Parsing {
namespace {

// The Unicode replacement character.
constexpr char16_t kReplacement = 0xFFFD;

// Expects a code point up to U+10FFFF. Above U+FFFF it writes a surrogate pair: U+1F600 less
// 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
void AppendCodePoint(Text& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
    return;
  }
  cp -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// The range the second byte of a sequence led by lead must fall in; the later
// continuation bytes are always 0x80..0xBF. Excludes overlong forms,
// surrogates and code points above U+10FFFF.
void SecondByteRange(unsigned char lead, unsigned char& low, unsigned char& high) {
  low = 0x80;
  high = 0xBF;
  // E0 A0 80 is U+0800, the first code point that needs three bytes; a lower second byte would
  // spell one that fits in two.
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
}

}  // namespace

// Walks sequence by sequence and stops at the first bad one. Empty input is valid.
bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    size_t length = 1;
    // C0 and C1 are left out because they could only lead overlong forms of ASCII; they end up in
    // the refusal below, as do stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else if (lead >= 0x80) {
      return false;
    }
    // A sequence cut off by the end of the input is invalid. This also keeps the reads below
    // within bounds.
    if (length > bytes.size() - i) return false;
    unsigned char low = 0, high = 0;
    SecondByteRange(lead, low, high);
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if (k == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// Each byte gives exactly one UTF-16 unit, and bytes below 0x80, control codes included, keep
// their value.
Text Cp437ToText(std::string_view bytes) {
  static constexpr char16_t kHighHalf[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
  };
  Text out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // The table starts at byte 0x80, so 0x82 reads entry 2, 0x00E9.
    out.push_back(byte < 0x80 ? char16_t{byte} : kHighHalf[byte - 0x80]);
  }
  return out;
}

// Each pass of the loop consumes at least one byte, so it ends on any input.
Text Utf8ToText(std::string_view utf8) {
  Text out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    size_t length = 0;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07;
    }
    // No sequence starts with this byte, so it alone is replaced and decoding resumes at the next
    // one.
    if (length == 0) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    unsigned char low = 0, high = 0;
    SecondByteRange(lead, low, high);
    // Counts the bytes accepted so far, lead included. The loop stops early at a byte that does
    // not fit or at the end of the input.
    size_t taken = 1;
    for (; taken < length && i + taken < utf8.size(); ++taken) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + taken]);
      const bool fits = taken == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
      if (!fits) break;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (taken == length) {
      AppendCodePoint(out, cp);
    } else {
      // The valid prefix is one error. As the system's conversion does, a
      // second byte that is a continuation byte outside the lead's range
      // (an overlong form, a surrogate, beyond U+10FFFF) belongs to it.
      if (taken == 1 && i + 1 < utf8.size()) {
        const unsigned char next = static_cast<unsigned char>(utf8[i + 1]);
        if (next >= 0x80 && next <= 0xBF) taken = 2;
      }
      out.push_back(kReplacement);
    }
    i += taken;
  }
  return out;
}

// Joins surrogate pairs before encoding, so the output is valid UTF-8 even when the text holds
// lone surrogates.
std::string TextToUtf8(TextView text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600, written as F0 9F 98 80.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // Reached only by a surrogate without its partner, which comes out as EF BF BD.
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

Text AsciiText(std::string_view ascii) {
  Text out;
  out.reserve(ascii.size());
  // The cast keeps a byte above 0x7F from being sign-extended where char is signed: 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (const char c : ascii) out.push_back(static_cast<unsigned char>(c));
  return out;
}

// Letters outside A-Z come back unchanged, whatever the locale.
char16_t AsciiLower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

Text AsciiLower(TextView text) {
  Text out(text);
  for (char16_t& c : out) c = AsciiLower(c);
  return out;
}

// An empty part matches any text, here and in EndsWith.
bool StartsWith(TextView text, TextView part) {
  return text.size() >= part.size() && text.compare(0, part.size(), part) == 0;
}

bool EndsWith(TextView text, TextView part) {
  // The length test must come first, or the subtraction would wrap and compare would throw for a
  // position past the end.
  return text.size() >= part.size() &&
         text.compare(text.size() - part.size(), part.size(), part) == 0;
}

}  // namespace Parsing
