// Names from the configuration, manifests and archives: which ones stay
// ordinary names inside their folder.
#include <gtest/gtest.h>

#include "base/parsing_bridge.h"
#include "base/string_util.h"

namespace {

// The verdict rests on what stands before the first dot, with spaces at its end dropped and case
// ignored: "CON.tar.gz" and "CON .log" both come down to CON. A leading space is part of the name,
// so " CON" is ordinary. COM and LPT need exactly one digit from 1 to 9, for which the
// superscripts in the table count as well; COM0 and COM10 are plain names.
TEST(PathNames, ReservedDeviceNames) {
  const struct {
    const wchar_t* component;
    bool device;
  } cases[] = {
      {L"CON", true},        {L"con", true},       {L"Prn", true},
      {L"AUX", true},        {L"NUL", true},       {L"COM1", true},
      {L"com9", true},       {L"LPT1", true},      {L"lpt9", true},
      {L"COM\u00B9", true},  {L"LPT\u00B3", true}, {L"nul.txt", true},
      {L"CON.tar.gz", true}, {L"CON .log", true},  {L"aux. ", true},
      {L"LPT1. ", true},     {L"NUL...", true},    {L"CON  ", true},
      {L"COM0", false},      {L"COM10", false},    {L"LPT", false},
      {L"CONSOLE", false},   {L"NULL.txt", false}, {L" CON", false},
      {L"xCON", false},      {L"AUX1", false},     {L"", false},
      {L"app", false},       {L"Qorvane3.0.exe", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::IsReservedDeviceName(c.component), c.device) << Utils::WideToUtf8(c.component);
  }
}

// A name passes if it can be appended to a folder without leaving it. Either slash, a colon at any
// position, a reserved device name, or a name made up of nothing but dots and spaces is refused;
// ".hidden" passes because other characters follow its dot.
TEST(PathNames, SinglePathComponents) {
  const struct {
    const wchar_t* name;
    bool single;
  } cases[] = {
      {L"app", true},
      {L"Qorvane3.0.exe", true},
      {L"4.9.5-beta", true},
      {L"TavikShell-ka-qorvane", true},
      {L"\u7248\u672c", true},
      {L".hidden", true},
      {L"", false},
      {L".", false},
      {L"..", false},
      {L"...", false},
      {L". .", false},
      {L"a\\b", false},
      {L"a/b", false},
      {L"..\\..\\Windows", false},
      {L"C:", false},
      {L"C:x", false},
      {L"file:stream", false},
      {L"\\\\server\\share", false},
      {L"NUL", false},
      {L"com1.exe", false},
      {L"aux .dat", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::IsSinglePathComponent(c.name), c.single) << Utils::WideToUtf8(c.name);
  }
}

// Here the folders in the path are judged too: "Con/inner.txt" is caught by its first component,
// while "CONTROL" merely begins like a device. A colon anywhere counts, whether it would open a
// stream or name a drive.
TEST(PathNames, DeviceOrStreamInARelativePath) {
  const struct {
    const wchar_t* path;
    bool unsafe;
  } cases[] = {
      {L"readme.txt", false},
      {L"docs/nested/note.md", false},
      {L"dir\\sub/", false},
      {L"CONTROL/panel.txt", false},
      {L"CON", true},
      {L"dir/nul.txt", true},
      {L"dir\\Aux .log", true},
      {L"Con/inner.txt", true},
      {L"LPT1. ", true},
      {L"docs/readme.txt:Zone.Identifier", true},
      {L"ab:c/d.txt", true},
      {L"C:x.txt", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::HasDeviceOrStreamName(c.path), c.unsafe) << Utils::WideToUtf8(c.path);
  }
}

// A path must be relative and name something below the folder. A leading "." is harmless, but ".."
// and "..." are refused, as are rooted paths, which would ignore the folder they are joined to.
TEST(PathNames, PathsInsideAFolder) {
  const struct {
    const wchar_t* path;
    bool inside;
  } cases[] = {
      {L"Qorvane3.0.exe", true},
      {L"bin\\Qorvane3.0.exe", true},
      {L"bin/x64/run.exe", true},
      {L".\\run.exe", true},
      {L"", false},
      {L"..\\outside.exe", false},
      {L"bin\\..\\..\\outside.exe", false},
      {L"bin/../../outside.exe", false},
      {L"bin\\...\\x.exe", false},
      {L"\\Windows\\notepad.exe", false},
      {L"/bin/sh", false},
      {L"C:\\Windows\\notepad.exe", false},
      {L"run.exe:stream", false},
      {L"bin\\CON", false},
      {L"nul.exe", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::IsPathInsideFolder(c.path), c.inside) << Utils::WideToUtf8(c.path);
  }
}

}  // namespace
