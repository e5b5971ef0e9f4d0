// The signed build (scripts/test.sh signs it with a throw-away identity): the
// system's trust verification accepts every program the build ships once the
// identity's root is trusted, and refuses a copy changed after signing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/signature.h"
#include "base/string_util.h"
#include "files/file_util.h"
#include "program_runner.h"
#include "scoped_temp_dir.h"
#include "trusted_test_root.h"

namespace {

#ifdef TAVIK_SIGN_VERIFY_ROOT_DER

TEST(SignedPrograms, TrustVerificationAcceptsEveryShippedProgram) {
  const TrustedTestRoot root(TAVIK_SIGN_VERIFY_ROOT_DER);
  ASSERT_TRUE(root.added());
  for (const wchar_t* name : {L"TavikLauncher.exe", L"TavikUninstaller.exe", L"TavikInstaller.exe"}) {
    EXPECT_TRUE(Utils::VerifyEmbeddedSignature(BuiltProgramPath(name))) << Utils::WideToUtf8(name);
  }
}

TEST(SignedPrograms, ACopyChangedAfterSigningIsRefused) {
  const TrustedTestRoot root(TAVIK_SIGN_VERIFY_ROOT_DER);
  ASSERT_TRUE(root.added());
  TestUserProfile profile(L"signed");
  std::string bytes = ReadWholeFile(BuiltProgramPath(L"TavikLauncher.exe"));
  ASSERT_GT(bytes.size(), 4096u);
  bytes[2048] = static_cast<char>(bytes[2048] ^ 0x5A);  // inside the signed code
  const std::wstring copy = profile.work() + L"\\changed.exe";
  ASSERT_GT(Utils::WriteStringToFile(copy, bytes), 0);
  EXPECT_FALSE(Utils::VerifyEmbeddedSignature(copy));
}

#else

TEST(SignedPrograms, TrustVerificationAcceptsEveryShippedProgram) {
  GTEST_SKIP() << "the build is not signed (scripts/test.sh signs it)";
}

#endif

}  // namespace
