// Code-page conversions, comparisons and version strings.
#include <gtest/gtest.h>

#include "base/parsing_bridge.h"
#include "base/string_util.h"
#include "base/version_util.h"
#include "parsing/text.h"

namespace {

// Fixed inputs go through the text and version helpers and are compared with literal results or
// with a second implementation. For UTF-8, the parsing core is held against the system's
// conversion in both directions, with ToWide and ToText bridging the two string types. Version
// text is first checked as two packed 32-bit words, then as an order between pairs. Nothing is
// shared between the tests, so they can run in any order.
TEST(CodePages, Utf8RoundTripKeepsEveryCharacterAndEmbeddedNulls) {
  const std::wstring text = std::wstring(L"a\u00e9\u65e5\u672c", 4) + L'\0' + L"z\U0001F600";
  const std::string utf8 = Utils::WideToUtf8(text);
  EXPECT_EQ(utf8, std::string("a\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC", 9) + '\0' +
                      std::string("z\xF0\x9F\x98\x80"));
  EXPECT_EQ(Utils::Utf8ToWide(utf8), text);
  EXPECT_EQ(Utils::AnsiToWide("plain ascii"), L"plain ascii");
  EXPECT_EQ(Utils::WideToAnsi(L"plain ascii"), "plain ascii");
}

// The parsing core decodes UTF-8 itself; it must read every input as the
// system's conversion does, ill-formed sequences included.
TEST(CodePages, TheParsingCoreDecodesUtf8AsTheSystemDoes) {
  const std::string inputs[] = {
      "plain",
      std::string("a\0b", 3),
      "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80",  // 2, 3 and 4 byte forms
      "\xC3",                                 // truncated
      "\xE6\x97",                             // truncated after two of three
      "\xC0\xAF",                             // overlong
      "\xE0\x80\xAF",                         // overlong, three bytes
      "\xED\xA0\x80",                         // an encoded surrogate
      "\xF4\x90\x80\x80",                     // above U+10FFFF
      "\xF8\x88\x80\x80\x80",                 // five-byte form
      "\x80x\xBFy",                           // stray continuation bytes
      "\xE6\x97z\xF0\x9F\x98",                 // truncated in the middle and at the end
  };
  for (const std::string& input : inputs) {
    // The system's result is the expectation, so no replacement characters are spelled out here.
    // PrintToString keeps nulls and ill-formed bytes readable in a failure message.
    EXPECT_EQ(Utils::ToWide(Parsing::Utf8ToText(input)), Utils::Utf8ToWide(input))
        << ::testing::PrintToString(input);
  }
}

TEST(CodePages, TheParsingCoreEncodesUtf8AsTheSystemDoes) {
  const std::wstring inputs[] = {L"plain", L"\u00e9\u65e5\U0001F600", std::wstring(1, L'\xD800'),
                                 std::wstring(L"a") + L'\xDC00' + L"b"};
  for (const std::wstring& input : inputs) {
    EXPECT_EQ(Parsing::TextToUtf8(Utils::ToText(input)), Utils::WideToUtf8(input))
        << ::testing::PrintToString(input);
  }
}

TEST(CodePages, EmptyInputGivesEmptyOutput) {
  EXPECT_EQ(Utils::Utf8ToWide(""), L"");
  EXPECT_EQ(Utils::AnsiToWide(""), L"");
  EXPECT_EQ(Utils::WideToUtf8(L""), "");
  EXPECT_EQ(Utils::WideToAnsi(L""), "");
}

TEST(Text, ToLowerAndCaseSensitivePrefixSuffix) {
  EXPECT_EQ(Utils::ToLower(L"Tavik-OVERSEA.Exe"), L"tavik-oversea.exe");
  EXPECT_TRUE(Utils::StartsWith(L"Tavik.exe", L"Tavik"));
  EXPECT_FALSE(Utils::StartsWith(L"Tavik.exe", L"tavik"));
  // A prefix longer than the text must answer false rather than read past its end.
  EXPECT_FALSE(Utils::StartsWith(L"Ta", L"Tavik"));
  EXPECT_TRUE(Utils::StartsWith(L"", L""));
  EXPECT_TRUE(Utils::EndsWith(L"Tavik.exe", L".exe"));
  EXPECT_FALSE(Utils::EndsWith(L"Tavik.exe", L".EXE"));
  EXPECT_FALSE(Utils::EndsWith(L"xe", L".exe"));
  EXPECT_TRUE(Utils::EndsWith(L"abc", L""));
}

TEST(Version, BetaIsFoundInAnyCase) {
  EXPECT_TRUE(Utils::IsBetaVersion(L"5.0.0-beta"));
  EXPECT_TRUE(Utils::IsBetaVersion(L"5.0.0-Beta.2"));
  EXPECT_TRUE(Utils::IsBetaVersion(L"5.0.0-BETA"));
  // The hyphen is part of what is looked for: the word "beta" after a space does not count.
  EXPECT_FALSE(Utils::IsBetaVersion(L"5.0.0 beta"));
  EXPECT_FALSE(Utils::IsBetaVersion(L"5.0.0-alpha"));
}

TEST(Version, ParsePacksFourSixteenBitParts) {
  const struct {
    const wchar_t* text;
    uint32_t high;
    uint32_t low;
  } cases[] = {
      {L"4.9.5", 0x00040009u, 0x00050000u},
      {L"1.2.3.4", 0x00010002u, 0x00030004u},
      {L"1.2.3.4.5", 0x00010002u, 0x00030004u},  // text after a fourth dot is ignored
      {L"7.9", 0x00070009u, 0u},
      {L"4.9.5-beta", 0x00040009u, 0x00050000u},
      {L"4.9.0-beta", 0x00040009u, 0u},
      {L"app", 0u, 0u},
      {L"", 0u, 0u},
      {L"70000.1", 0x11700001u, 0u},  // 70000 cut to its low 16 bits (0x1170)
      {L"1..3", 0x00010000u, 0x00030000u},
  };
  for (const auto& c : cases) {
    // Non-zero start values, so that an expected 0 shows the output was really written.
    uint32_t high = 0xDEAD, low = 0xBEEF;
    EXPECT_TRUE(Utils::ParseVersion(c.text, high, low)) << c.text;
    EXPECT_EQ(high, c.high) << c.text;
    EXPECT_EQ(low, c.low) << c.text;
  }
  // Null is the one input here that is refused, and even then both outputs are set to 0.
  uint32_t high = 1, low = 1;
  EXPECT_FALSE(Utils::ParseVersion(nullptr, high, low));
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(low, 0u);
}

// Reduces a result to -1, 0 or 1, so the tests depend on the direction of a comparison and not on
// its size.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(Version, CompareOrdersWordByWord) {
  // The parts compare as numbers, so 10 beats 9. The high word decides first: "2.0" is 0x00020000
  // against 0x0001FFFF for "1.65535.65535.65535", although the low word of the latter is far
  // larger.
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
  } cases[] = {
      {L"7.10.0", L"7.9.3", 1},
      {L"7.9", L"7.9.0.0", 0},
      {L"7.9.3-beta", L"7.9.3", 0},
      {L"1.0.0", L"1.0.0.1", -1},
      {L"2.0", L"1.65535.65535.65535", 1},
      {L"app", L"0.0.1", -1},
      // Large parts keep their order; a signed difference of the packed words
      // would turn these round.
      {L"40000.0", L"1.0", 1},
      {L"1.0", L"40000.0", -1},
      {L"1.0.40000", L"1.0.1", 1},
  };
  for (const auto& c : cases) {
    // Each pair is compared both ways round, since a sort relying on this function needs the
    // swapped call to give the opposite sign.
    EXPECT_EQ(Sign(Utils::CompareVersion(c.a, c.b)), c.sign) << c.a << L" vs " << c.b;
    EXPECT_EQ(Sign(Utils::CompareVersion(c.b, c.a)), -c.sign) << c.b << L" vs " << c.a;
  }
}

}  // namespace
