// Attribute values, image descriptions and variants, the DPI arithmetic and
// the XML reader: no window needed.
#include <gtest/gtest.h>

#include "dpi.h"
#include "image.h"
#include "ui_types.h"
#include "xml_document.h"

using namespace Toolkit;

// Six digits get an opaque alpha, so "#3370FF" becomes 0xFF3370FF, while eight digits keep the
// alpha they name, even 00. Empty text, a digit that is not hexadecimal and a ninth digit are
// refused.
TEST(ToolkitValues, ColoursParseAlphaFirst) {
  struct Case {
    const wchar_t* text;
    bool ok;
    Colour value;
  } cases[] = {
      {L"#FF3370FF", true, 0xFF3370FF},
      {L"#4C000000", true, 0x4C000000},
      {L"#00FFFFFF", true, 0x00FFFFFF},
      {L"00000000", true, 0x00000000},
      {L"#3370FF", true, 0xFF3370FF},
      {L"0xDF3370FF", true, 0xDF3370FF},
      {L"", false, 0},
      {L"#GG000000", false, 0},
      {L"#1FF3370FF", false, 0},
  };
  for (const Case& c : cases) {
    // Starts from a value that no row expects, so a parse that returns true without writing its
    // result is caught.
    Colour value = 0x12345678;
    EXPECT_EQ(ParseColour(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Values fill the fields from the left in the order left, top, right, bottom, so "0,18" sets left
// and top and leaves right and bottom at 0.
TEST(ToolkitValues, ListsFillMissingValuesWithZero) {
  const RECT a = ParseRect(L"39,27,39,51");
  EXPECT_EQ(a.left, 39);
  EXPECT_EQ(a.bottom, 51);
  const RECT b = ParseRect(L"0,18");
  EXPECT_EQ(b.top, 18);
  EXPECT_EQ(b.right, 0);
  EXPECT_EQ(b.bottom, 0);
  // Negative values are accepted, not clamped to 0.
  const RECT c = ParseRect(L"20,-1");
  EXPECT_EQ(c.left, 20);
  EXPECT_EQ(c.top, -1);
  const SIZE s = ParseSize(L"718,538");
  EXPECT_EQ(s.cx, 718);
  EXPECT_EQ(s.cy, 538);
  int n = 0;
  // Digits followed by a unit fail as a whole; the leading 12 is not taken.
  EXPECT_FALSE(ParseInt(L"12px", n));
  EXPECT_TRUE(ParseBool(L"TRUE"));
  EXPECT_FALSE(ParseBool(L"false"));
}

// The rows with denominator 96 are DPI values turned into percent: 120 * 100 / 96 = 125. A zero
// denominator gives 0 where the system's MulDiv would give -1.
TEST(ToolkitValues, ScalingRoundsLikeMulDiv) {
  struct Case {
    int x, numerator, denominator, expected;
  } cases[] = {
      {5, 150, 100, 8},    // 7.5 rounds away from zero
      {-5, 150, 100, -8},  //
      {400, 150, 100, 600}, {144, 100, 96, 150}, {120, 100, 96, 125}, {1, 100, 150, 1},  // 0.67
      {7, 0, 0, 0},  // no denominator
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDivRound(c.x, c.numerator, c.denominator), c.expected)
        << c.x << "*" << c.numerator << "/" << c.denominator;
  }
}

// Text without key='value' pairs is taken whole as the file name.
TEST(ToolkitValues, ImageDescriptions) {
  const CImageDescription bare = ParseImageDescription(L"skin/logo.png");
  EXPECT_EQ(bare.file, L"skin/logo.png");
  EXPECT_FALSE(bare.hasDest);
  EXPECT_FALSE(bare.noScale);

  // Values stand in single quotes so that a description fits inside a double-quoted XML attribute.
  const CImageDescription full = ParseImageDescription(
      L"file='skin/frame140x140.png' corner='46,34,46,58' dest='1,1,11,11' noscale='true'");
  EXPECT_EQ(full.file, L"skin/frame140x140.png");
  EXPECT_EQ(full.corner.left, 46);
  EXPECT_EQ(full.corner.bottom, 58);
  EXPECT_TRUE(full.hasDest);
  EXPECT_EQ(full.dest.right, 11);
  EXPECT_TRUE(full.noScale);
}

// The candidates run from the most detailed file down to the plain one, which ends each list as
// the fallback. The rows sit on both sides of the limits: 129 stays with the plain file and 130
// adds @200; 229 stops at @200 and 230 adds @300.
TEST(ToolkitValues, ImageVariantsByScale) {
  struct Case {
    int scale;
    std::vector<std::wstring> files;
  } cases[] = {
      {100, {L"skin/logo.png"}},
      {129, {L"skin/logo.png"}},
      {130, {L"skin/logo@200.png", L"skin/logo.png"}},
      {150, {L"skin/logo@200.png", L"skin/logo.png"}},
      {229, {L"skin/logo@200.png", L"skin/logo.png"}},
      {230, {L"skin/logo@300.png", L"skin/logo@200.png", L"skin/logo.png"}},
      {250, {L"skin/logo@300.png", L"skin/logo@200.png", L"skin/logo.png"}},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> files;
    for (const CImageVariant& v : ImageVariantsForScale(L"skin/logo.png", c.scale))
      files.push_back(v.file);
    // Compares the order as well as the names, since the order is the order of preference.
    EXPECT_EQ(files, c.files) << c.scale;
  }
  // A dot in a folder name is not an extension.
  EXPECT_EQ(ImageVariantsForScale(L"a.b/icon", 150).front().file, L"a.b/icon@200");
}

// The sources are tried in turn. A monitor DPI of 144 gives 144 * 100 / 96 = 150 at once; one of
// 96 gives 100, and the device ratio is still consulted, so 2880 / 1920 raises it to 150. An
// uneven DPI is rounded: 97 * 100 / 96 = 101.04 gives 101.
TEST(ToolkitValues, MonitorScaleRule) {
  struct Case {
    int monitorDpi, desktopHorzRes, horzRes, logPixelsX, expected;
  } cases[] = {
      {144, 1920, 1920, 96, 150},  // the monitor's own DPI wins
      {120, 1920, 1920, 96, 125}, {96, 1920, 1920, 96, 100},
      {0, 1920, 1920, 96, 100},   // no Shcore: the device ratio
      {96, 2880, 1920, 96, 150},  // a virtualised device: DESKTOPHORZRES / HORZRES
      {0, 1920, 1920, 144, 150},  // LOGPIXELSX with a ratio of 100
      {97, 1920, 1920, 96, 101},  {0, 1920, 0, 96, 100},  // no resolution: no ratio
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CDPI::MonitorScaleFromValues(c.monitorDpi, c.desktopHorzRes, c.horzRes, c.logPixelsX),
              c.expected)
        << c.monitorDpi << " " << c.desktopHorzRes << "/" << c.horzRes << " " << c.logPixelsX;
  }
}

// The forced DPI and scale belong to the process, so the test resets them at both ends; otherwise
// later tests would start at 999 instead of 100.
TEST(ToolkitValues, ProcessScaleFromDpiAndScale) {
  CDPI::ResetForTests();
  EXPECT_EQ(CDPI::GetScale(), 100);
  CDPI::SetAllDPI(144);
  EXPECT_EQ(CDPI::GetScale(), 150);
  EXPECT_EQ(CDPI::GetForcedDPI(), 144);
  EXPECT_EQ(CDPI::Scale(640), 960);
  // 961 * 100 / 150 = 640.67, which rounds up to 641.
  EXPECT_EQ(CDPI::ScaleBack(961), 641);
  // Large values are not capped, and a later SetAllScale replaces the scale that came from the
  // DPI.
  CDPI::SetAllScale(999);
  EXPECT_EQ(CDPI::GetScale(), 999);
  CDPI::SetAllScale(0);  // ignored
  CDPI::SetAllDPI(-5);   // ignored
  // Zero and negative input leave the earlier setting as it was; they do not clear it.
  EXPECT_EQ(CDPI::GetScale(), 999);
  EXPECT_EQ(CDPI::GetForcedScale(), 999);
  CDPI::ResetForTests();
}

// The input opens with a UTF-8 byte order mark, which the reader must skip, and its label text is
// the three bytes E7 AB 8B, which must decode to the single character U+7ACB.
TEST(ToolkitValues, XmlDocumentsAndErrors) {
  CXmlElement root;
  std::wstring error;
  ASSERT_TRUE(
      ParseXmlDocument("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<Window size=\"10,20\"><Font id=\"1\"/><VerticalLayout name=\"a\"><Label "
                       "text=\"\xE7\xAB\x8B\"/></VerticalLayout></Window>",
                       root, error))
      << std::string(error.begin(), error.end());
  EXPECT_EQ(root.name, L"Window");
  ASSERT_NE(root.Find(L"size"), nullptr);
  EXPECT_EQ(*root.Find(L"size"), L"10,20");
  // Font and VerticalLayout are siblings kept in document order, so index 1 is the layout that
  // holds the label.
  ASSERT_EQ(root.children.size(), 2u);
  ASSERT_EQ(root.children[1].children.size(), 1u);
  EXPECT_EQ(*root.children[1].children[0].Find(L"text"), L"\x7ACB");

  // A null character between elements: Wine's reader stops advancing there
  // and reports the same node for ever; the parse must end with an error.
  const std::string nullInContent("<Window>  \0  <Label/></Window>", 30);
  // The last string is built with an explicit length of 30, because construction from a plain
  // literal would stop at the null after 10 characters. The others are an unclosed element, empty
  // input, plain text, two root elements and a document type declaration with an entity, which is
  // refused although it is legal XML.
  for (const std::string& broken :
       {std::string("<Window><VerticalLayout></Window>"), std::string(), std::string("not xml"),
        std::string("<Window/><Window/>"),
        std::string("<!DOCTYPE Window [<!ENTITY x \"y\">]><Window/>"), nullInContent}) {
    EXPECT_FALSE(ParseXmlDocument(broken, root, error)) << ::testing::PrintToString(broken);
    EXPECT_FALSE(error.empty());
  }
}
