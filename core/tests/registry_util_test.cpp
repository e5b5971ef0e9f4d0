// Registry primitives against the real (Wine) registry, each test in its own
// key under HKEY_CURRENT_USER\Software\TavikTests.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/unique_resource.h"
#include "registry/registry_util.h"
#include "registry_sandbox.h"

namespace {

TEST(Registry, WritesCreateMissingKeysAndReadBack) {
  ScopedRegistryKey sandbox(L"reg");
  // Neither "a" nor "b" exists yet; the first write has to create both levels.
  const std::wstring sub = sandbox / L"a\\b";
  EXPECT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"Text", L"C:\\x y\\\u65e5.exe"));
  EXPECT_TRUE(Utils::RegWriteDword(HKEY_CURRENT_USER, sub, L"Number", -2));

  const RegistryValue text = ReadRegistryValue(HKEY_CURRENT_USER, sub, L"Text");
  EXPECT_EQ(text.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(text.text, L"C:\\x y\\\u65e5.exe");
  const RegistryValue number = ReadRegistryValue(HKEY_CURRENT_USER, sub, L"Number");
  EXPECT_EQ(number.type, static_cast<DWORD>(REG_DWORD));
  // The signed -2 is stored as its 32-bit pattern, 0xFFFFFFFE, and the int reader below turns it
  // back into -2.
  EXPECT_EQ(number.number, 0xFFFFFFFEu);

  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, sub, L"Text", L"def"), L"C:\\x y\\\u65e5.exe");
  EXPECT_EQ(Utils::RegReadDword(HKEY_CURRENT_USER, sub, L"Number", 7), -2);
  // Overwriting keeps one value.
  EXPECT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"Text", L""));
  // A stored empty string is a real value: the reader returns it and not the default.
  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, sub, L"Text", L"def"), L"");
}

// Types are not converted. The string "5" does not read as a number, nor the number 5 as text;
// both give the caller's default, just as a missing value or key does.
TEST(Registry, ReadsGiveTheDefaultForMissingOrMistypedValues) {
  ScopedRegistryKey sandbox(L"reg");
  const std::wstring sub = sandbox.path();
  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, sub, L"Missing", L"def"), L"def");
  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, sandbox / L"NoKey", L"x", L"def"), L"def");
  EXPECT_EQ(Utils::RegReadDword(HKEY_CURRENT_USER, sub, L"Missing", 42), 42);
  ASSERT_TRUE(Utils::RegWriteDword(HKEY_CURRENT_USER, sub, L"Number", 5));
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"Text", L"5"));
  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, sub, L"Number", L"def"), L"def");
  EXPECT_EQ(Utils::RegReadDword(HKEY_CURRENT_USER, sub, L"Text", 42), 42);
}

TEST(Registry, StringsUpToTheLimitAreReadWhole) {
  ScopedRegistryKey sandbox(L"reg");
  const std::wstring sub = sandbox.path();
  // The limit counts characters without the ending null, so a string of exactly this length is
  // still read.
  const std::wstring atLimit(Utils::kRegStringLimit, L'x');
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"AtLimit", atLimit));
  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, sub, L"AtLimit", L"def"), atLimit);
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"Longer", atLimit + L"yz"));
  // Two characters too many give the default; a shortened text that looks valid is not handed out.
  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, sub, L"Longer", L"def"), L"def");

  // A value stored without its ending null still reads as text of its length.
  Utils::UniqueRegKey key;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, KEY_SET_VALUE, key.put()),
            ERROR_SUCCESS);
  // Three characters and no terminator. The registry stores the bytes as given, so a reader has to
  // take the length from the stored size instead of looking for a null.
  const wchar_t raw[3] = {L'a', L'b', L'c'};
  ::RegSetValueExW(key.get(), L"NoNull", 0, REG_SZ, reinterpret_cast<const BYTE*>(raw),
                   sizeof(raw));
  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, sub, L"NoNull", L"def"), L"abc");

  // An expandable string comes back with its variables expanded.
  const wchar_t expandable[] = L"%WINDIR%\\notepad.exe";
  ::RegSetValueExW(key.get(), L"Expand", 0, REG_EXPAND_SZ,
                   reinterpret_cast<const BYTE*>(expandable), sizeof(expandable));
  // The expected path is taken from the environment of this process, so the test does not depend
  // on where Windows is installed.
  wchar_t windows[MAX_PATH] = {};
  ::GetEnvironmentVariableW(L"WINDIR", windows, MAX_PATH);
  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, sub, L"Expand", L"def"),
            std::wstring(windows) + L"\\notepad.exe");
}

TEST(Registry, TryReadSaysWhyAValueCannotBeRead) {
  ScopedRegistryKey sandbox(L"reg");
  const std::wstring sub = sandbox.path();
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"Text", L"read"));
  ASSERT_TRUE(Utils::RegWriteDword(HKEY_CURRENT_USER, sub, L"Number", 5));
  // One character over the limit, the shortest string that must be refused.
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"Longer",
                                    std::wstring(Utils::kRegStringLimit + 1, L'x')));
  const struct {
    const char* name;
    HKEY root;
    // Strings and not pointers: the composed sandbox paths are temporaries, and pointers into them
    // would dangle by the time the loop runs.
    std::wstring subKey;
    std::wstring value;
    LSTATUS status;
  } cases[] = {
      {"a string", HKEY_CURRENT_USER, sub, L"Text", ERROR_SUCCESS},
      {"missing value", HKEY_CURRENT_USER, sub, L"Missing", ERROR_FILE_NOT_FOUND},
      {"missing key", HKEY_CURRENT_USER, sandbox / L"NoKey", L"Text", ERROR_FILE_NOT_FOUND},
      {"a number", HKEY_CURRENT_USER, sub, L"Number", ERROR_UNSUPPORTED_TYPE},
      {"too long", HKEY_CURRENT_USER, sub, L"Longer", ERROR_MORE_DATA},
      {"empty name", HKEY_CURRENT_USER, sub, L"", ERROR_INVALID_PARAMETER},
      {"no root", nullptr, sub, L"Text", ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The marker shows that the output changes on success alone. A caller may therefore preset a
    // default and ignore the status.
    std::wstring value = L"untouched";
    EXPECT_EQ(Utils::TryRegReadString(c.root, c.subKey, c.value, value), c.status);
    EXPECT_EQ(value, c.status == ERROR_SUCCESS ? L"read" : L"untouched");
  }
  // Numbers likewise: a string is of the wrong type.
  DWORD number = 7;
  EXPECT_EQ(Utils::TryRegReadDword(HKEY_CURRENT_USER, sub, L"Number", number), ERROR_SUCCESS);
  EXPECT_EQ(number, 5u);
  EXPECT_EQ(Utils::TryRegReadDword(HKEY_CURRENT_USER, sub, L"Text", number),
            ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(Utils::TryRegReadDword(HKEY_CURRENT_USER, sub, L"Missing", number),
            ERROR_FILE_NOT_FOUND);
  // Still the 5 from the successful read: neither failed call touched it.
  EXPECT_EQ(number, 5u);
}

TEST(Registry, TryWriteGivesTheStatusOfTheCallThatFailed) {
  ScopedRegistryKey sandbox(L"reg");
  // Below a volatile key the registry refuses to create a lasting one.
  Utils::UniqueRegKey volatileKey;
  // A volatile key lives in memory and is not saved. The registry refuses a lasting child below
  // it, which gives a failure that can be repeated and does not depend on access rights.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (sandbox / L"Volatile").c_str(), 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, volatileKey.put(),
                              nullptr),
            ERROR_SUCCESS);
  // The failure arises while the key is being created, before there is a value to set, and its
  // status reaches the caller unchanged.
  EXPECT_EQ(Utils::TryRegWriteString(HKEY_CURRENT_USER, sandbox / L"Volatile\\Lasting", L"Name",
                                     L"x"),
            ERROR_CHILD_MUST_BE_VOLATILE);
  // The variant returning bool reports the same failure without the reason.
  EXPECT_FALSE(Utils::RegWriteString(HKEY_CURRENT_USER, sandbox / L"Volatile\\Lasting", L"Name",
                                     L"x"));
  EXPECT_EQ(Utils::TryRegWriteDword(HKEY_CURRENT_USER, sandbox / L"Volatile\\Lasting", L"Name",
                                    1),
            ERROR_CHILD_MUST_BE_VOLATILE);
  // Writing into the volatile key itself works, as no new key is needed. The refusals above are
  // thus due to the child key and not to the parent or the value.
  EXPECT_EQ(Utils::TryRegWriteString(HKEY_CURRENT_USER, sandbox / L"Volatile", L"Name", L"x"),
            ERROR_SUCCESS);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, sandbox / L"Volatile", L"Name").text, L"x");
  EXPECT_EQ(Utils::TryRegWriteString(HKEY_CURRENT_USER, sandbox.path(), L"", L"x"),
            ERROR_INVALID_PARAMETER);
}

TEST(Registry, RemoveValueAndWholeKey) {
  ScopedRegistryKey sandbox(L"reg");
  const std::wstring sub = sandbox / L"tree";
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"A", L"1"));
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"B", L"2"));
  // A tree two levels deep, so removing "tree" has to work recursively.
  ASSERT_TRUE(Utils::RegWriteDword(HKEY_CURRENT_USER, sub + L"\\child\\grandchild", L"C", 3));

  EXPECT_TRUE(Utils::RegRemoveValue(HKEY_CURRENT_USER, sub, L"A"));
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, sub, L"A").exists());
  EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, sub, L"B").exists());
  // Removing a value that is already gone gives false, and so does a key that never existed.
  EXPECT_FALSE(Utils::RegRemoveValue(HKEY_CURRENT_USER, sub, L"A"));
  EXPECT_FALSE(Utils::RegRemoveValue(HKEY_CURRENT_USER, sandbox / L"NoKey", L"A"));

  EXPECT_TRUE(Utils::RegRemoveKey(HKEY_CURRENT_USER, sub));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, sub));
  // Removal stops at the named key; its parent stays.
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, sandbox.path()));
  EXPECT_FALSE(Utils::RegRemoveKey(HKEY_CURRENT_USER, sub));
  // The status variant tells a key that is not there from one that could not be removed.
  EXPECT_EQ(Utils::TryRegRemoveKey(HKEY_CURRENT_USER, sub), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, InvalidArgumentsFailWithoutTouchingTheRegistry) {
  ScopedRegistryKey sandbox(L"reg");
  const std::wstring sub = sandbox / L"never";
  // The arguments are checked before anything is created. A write that made the key first and
  // failed afterwards would leave an empty key, which the existence check below would find.
  EXPECT_FALSE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"", L"x"));
  EXPECT_FALSE(Utils::RegWriteDword(HKEY_CURRENT_USER, sub, L"", 1));
  EXPECT_FALSE(Utils::RegWriteString(nullptr, sub, L"Name", L"x"));
  EXPECT_FALSE(Utils::RegWriteDword(nullptr, sub, L"Name", 1));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, sub));

  // From here on the key and its value exist, so the calls below fail because of their arguments
  // and not for want of data.
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, sub, L"Name", L"x"));
  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, sub, L"", L"def"), L"def");
  EXPECT_EQ(Utils::RegReadString(nullptr, sub, L"Name", L"def"), L"def");
  EXPECT_EQ(Utils::RegReadString(HKEY_CURRENT_USER, L"", L"Name", L"def"), L"def");
  EXPECT_EQ(Utils::RegReadDword(HKEY_CURRENT_USER, sub, L"", 9), 9);
  EXPECT_FALSE(Utils::RegRemoveValue(HKEY_CURRENT_USER, sub, L""));
  EXPECT_FALSE(Utils::RegRemoveValue(nullptr, sub, L"Name"));
  EXPECT_FALSE(Utils::RegRemoveKey(nullptr, sub));
  // An empty sub-key would name the root itself: never removed.
  EXPECT_FALSE(Utils::RegRemoveKey(HKEY_CURRENT_USER, L""));
  // An empty sub-key is refused for writing too; otherwise the value would land directly in the
  // root.
  EXPECT_FALSE(Utils::RegWriteString(HKEY_CURRENT_USER, L"", L"Name", L"x"));
  // The value outlives all the refused removals above.
  EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, sub, L"Name").exists());
}

}  // namespace
