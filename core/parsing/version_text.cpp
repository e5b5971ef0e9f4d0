#include "parsing/version_text.h"

#include <climits>

namespace Parsing {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The number at the start of part as a 64-bit string-to-number conversion
// reads it, cut to the low 16 bits.
uint32_t ParsePart(TextView part) {
  size_t i = 0;
  while (i < part.size() && IsBlank(part[i])) ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == u'+' || part[i] == u'-')) negative = part[i++] == u'-';
  // Accumulated as a magnitude; past the range the conversion saturates.
  unsigned long long magnitude = 0;
  bool overflow = false;
  for (; i < part.size() && part[i] >= u'0' && part[i] <= u'9'; ++i) {
    const unsigned digit = part[i] - u'0';
    if (magnitude > (ULLONG_MAX - digit) / 10) {
      overflow = true;
    } else {
      magnitude = magnitude * 10 + digit;
    }
  }
  long long value = 0;
  if (negative) {
    value = (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1)
                ? LLONG_MIN
                : static_cast<long long>(0 - magnitude);
  } else {
    value = (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX))
                ? LLONG_MAX
                : static_cast<long long>(magnitude);
  }
  return static_cast<uint32_t>(static_cast<unsigned long long>(value) & 0xFFFFu);
}

}  // namespace

bool IsBetaVersion(TextView version) { return AsciiLower(version).find(u"-beta") != Text::npos; }

void ParseVersion(TextView text, uint32_t& high, uint32_t& low) {
  const size_t end = text.find(u'\0');
  if (end != TextView::npos) text = text.substr(0, end);
  uint32_t parts[4] = {};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t dot = i < 3 ? text.find(u'.', start) : TextView::npos;
    parts[i] = ParsePart(text.substr(start, dot == TextView::npos ? TextView::npos : dot - start));
    if (dot == TextView::npos) break;
    start = dot + 1;
  }
  high = (parts[0] << 16) | parts[1];
  low = (parts[2] << 16) | parts[3];
}

int CompareVersion(TextView a, TextView b) {
  uint32_t highA = 0, lowA = 0, highB = 0, lowB = 0;
  ParseVersion(a, highA, lowA);
  ParseVersion(b, highB, lowB);
  // The packed words are compared as unsigned numbers, high word first. A plain
  // signed difference would flip its sign once a major or build number reaches
  // 32768, so only the order is returned.
  if (highA != highB) return highA > highB ? 1 : -1;
  if (lowA != lowB) return lowA > lowB ? 1 : -1;
  return 0;
}

}  // namespace Parsing
