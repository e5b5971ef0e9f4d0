// The skin read from a zip archive held in memory (the committed test skin,
// packed by the build with stored entries and embedded in this program).
#include <gtest/gtest.h>

#include <string>

#include "app/resource_util.h"
#include "dpi.h"
#include "label.h"
#include "message_pump.h"
#include "paint_manager.h"
#include "test_window.h"

using namespace Toolkit;

namespace {

constexpr WORD kTestSkinZip = 201;

// The embedded archive; the toolkit reads from it until the process ends.
const std::string& EmbeddedSkin() {
  // Loaded on the first call and then kept, so the data pointer given to SetResourceZip stays
  // valid after the test returns. A local string in the test would leave the toolkit reading freed
  // memory.
  static const std::string bytes = [] {
    std::string data;
    Utils::LoadResourceToString(nullptr, kTestSkinZip, RT_RCDATA, data, false);
    return data;
  }();
  return bytes;
}

}  // namespace

TEST(ToolkitZipSkin, WindowFromArchiveInMemory) {
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
  CDPI::ResetForTests();
  const std::string& zip = EmbeddedSkin();
  // The result of loading the resource is not kept, so an empty string is the sign that it failed.
  ASSERT_FALSE(zip.empty());
  ASSERT_TRUE(CPaintManagerUI::SetResourceZip(zip.data(), zip.size()));

  std::string bytes;
  EXPECT_TRUE(CPaintManagerUI::ReadSkinFile(L"images/frame.png", bytes));
  // Differs from the name above in both letter case and separator, and must reach the same entry.
  EXPECT_TRUE(CPaintManagerUI::ReadSkinFile(L"IMAGES\\Frame.png", bytes)) << "names as in a folder";
  EXPECT_FALSE(CPaintManagerUI::ReadSkinFile(L"images/none.png", bytes));
  // A folder inside the archive does not count as a readable file.
  EXPECT_FALSE(CPaintManagerUI::ReadSkinFile(L"images", bytes));

  TestWindow window(L"demo.xml");
  ASSERT_NE(window.Open(), nullptr);
  EXPECT_EQ(ClientSize(window).cx, 478);
  // The cast is unchecked: demo.xml must declare "title" as a label.
  auto* title = static_cast<CLabelUI*>(window.GetPaintManager().FindControl(L"title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(),
            L"Tavik Toolkit \x00B7 \x5DE5\x5177\x5305 \x00B7 \x30C4\x30FC\x30EB\x30AD\x30C3\x30C8");
  // A scale of 250 is in the range that tries the @300 variant first, so the file name shows that
  // variants are looked up inside the archive as well.
  window.GetPaintManager().SetScale(250);
  const CImageData* logo = window.GetPaintManager().GetImage(L"images/variant.png");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->file, L"images/variant@300.png");
}

TEST(ToolkitZipSkin, DamagedArchiveKeepsTheSkinSource) {
  // The path only serves as a recognisable value: the failed SetResourceZip below must leave it in
  // place.
  CPaintManagerUI::SetResourcePath(L"C:\\nowhere");
  const std::string notZip = "this is not a zip archive";
  EXPECT_FALSE(CPaintManagerUI::SetResourceZip(notZip.data(), notZip.size()));
  EXPECT_EQ(CPaintManagerUI::DescribeSkinSource(), L"C:\\nowhere");
}
