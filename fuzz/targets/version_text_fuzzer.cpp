// Version strings: the order they give is a total preorder, and the four
// numbers of a well-formed version come back packed.
#include <string>
#include <vector>

#include "parsing/version_text.h"
#include "support/fuzz_input.h"
#include "support/fuzz_target.h"

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

Parsing::Text Number(uint32_t value) { return Parsing::AsciiText(std::to_string(value)); }

}  // namespace

TAVIK_FUZZ_TARGET(version_text) {
  // Three versions separated by U+0001 (missing ones are empty).
  std::vector<Parsing::Text> texts = FuzzInput::Split(FuzzInput::AsUtf16(data, size), u'\x01');
  texts.resize(3);
  const Parsing::Text& a = texts[0];
  const Parsing::Text& b = texts[1];
  const Parsing::Text& c = texts[2];
  FUZZ_CHECK(Parsing::CompareVersion(a, a) == 0);
  const int ab = Sign(Parsing::CompareVersion(a, b));
  const int bc = Sign(Parsing::CompareVersion(b, c));
  const int ac = Sign(Parsing::CompareVersion(a, c));
  FUZZ_CHECK(ab == -Sign(Parsing::CompareVersion(b, a)));
  if (ab <= 0 && bc <= 0) FUZZ_CHECK(ac <= 0);
  if (ab == 0 && bc == 0) FUZZ_CHECK(ac == 0);

  // The first eight bytes as four 16-bit numbers, written "n.n.n.n".
  if (size >= 8) {
    uint32_t parts[4];
    for (int i = 0; i < 4; ++i) parts[i] = data[2 * i] | (data[2 * i + 1] << 8);
    const Parsing::Text version = Number(parts[0]) + u"." + Number(parts[1]) + u"." +
                                  Number(parts[2]) + u"." + Number(parts[3]);
    uint32_t high = 0, low = 0;
    Parsing::ParseVersion(version, high, low);
    FUZZ_CHECK(high == (parts[0] << 16 | parts[1]));
    FUZZ_CHECK(low == (parts[2] << 16 | parts[3]));
  }
  return 0;
}
