// Reading the product configuration's "installer_ui" settings.
#include <gtest/gtest.h>

#include "base/parsing_bridge.h"
#include "ui_settings.h"

namespace {

TEST(UISettings, KeepsNamedControlsWithStringAttributes) {
  const struct {
    const char* json;
    InstallUI::UISettings expected;
  } cases[] = {
      {R"({})", {}},
      {R"({"installer_ui": "text"})", {}},
      {R"({"installer_ui": {"start_install": {"width": "200", "text": "Go"}}})",
       {{L"start_install", {{L"text", L"Go"}, {L"width", L"200"}}}}},
      // Not objects, empty names, attributes that are not strings: skipped.
      {R"({"installer_ui": {"a": "x", "": {"width": "1"}, "b": {"width": 5, "": "y", "n": null},
                            "c": {"visible": "false", "height": true}}})",
       {{L"c", {{L"visible", L"false"}}}}},
      // A repeated control replaces the earlier one.
      {R"({"installer_ui": {"d": {"width": "1"}, "d": {"text": "\u7acb"}}})",
       {{L"d", {{L"text", L"\u7acb"}}}}},
  };
  for (const auto& c : cases) {
    const Utils::JsonPtr json = Utils::ParseJson(c.json);
    ASSERT_TRUE(json) << c.json;
    EXPECT_EQ(InstallUI::ReadUISettings(json.get()), c.expected) << c.json;
  }
  EXPECT_TRUE(InstallUI::ReadUISettings(nullptr).empty());
}

}  // namespace
