// The UTF-8 and UTF-16 conversions every parser's text goes through.
#include "parsing/text.h"
#include "support/fuzz_input.h"
#include "support/fuzz_target.h"

namespace {

bool IsWellFormedUtf16(Parsing::TextView text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace

TAVIK_FUZZ_TARGET(utf8_text) {
  const std::string_view bytes = FuzzInput::AsBytes(data, size);
  const Parsing::Text decoded = Parsing::Utf8ToText(bytes);
  FUZZ_CHECK(IsWellFormedUtf16(decoded));
  FUZZ_CHECK(decoded.size() <= bytes.size());
  // Decoding is lossless exactly when no unit was replaced: then encoding gives
  // the bytes back, and anything encoded decodes to itself.
  const std::string encoded = Parsing::TextToUtf8(decoded);
  if (decoded.find(u'\xFFFD') == Parsing::Text::npos) FUZZ_CHECK(encoded == bytes);
  FUZZ_CHECK(Parsing::Utf8ToText(encoded) == decoded);

  const Parsing::Text units = FuzzInput::AsUtf16(data, size);
  const Parsing::Text roundTrip = Parsing::Utf8ToText(Parsing::TextToUtf8(units));
  if (IsWellFormedUtf16(units)) FUZZ_CHECK(roundTrip == units);
  FUZZ_CHECK(roundTrip.size() == units.size());
  return 0;
}
