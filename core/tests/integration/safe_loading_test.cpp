// Signature checks and the loader of signed system libraries, against real
// files placed in the system directory and the system's trust verification.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include "app/os_version.h"
#include "app/safe_library.h"
#include "app/signature.h"
#include "app/system_bitness.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "log_capture.h"
#include "scoped_temp_dir.h"
#include "test_paths.h"
#include "trusted_test_root.h"

namespace {

// The message the tests look for when the loader refuses path. Its wording has to follow the
// loader's, or the counts below come to 0.
std::wstring NotSignedLine(const std::wstring& path) {
  return L"Utils::LoadMicrosoftSystem32Dll, dll '" + path + L"' not signed";
}

// Counts lines by level whatever their text. Next to a count of one particular message it shows
// that no other error was logged.
int CountLevel(const LogCapture& log, const std::string& level) {
  int count = 0;
  for (const LoggedLine& line : log.Lines()) count += line.level == level ? 1 : 0;
  return count;
}

// A copy of a file in the system directory under a name of its own, removed
// when the test ends.
class SystemDirFile {
 public:
  // Members are initialized in the order they are declared, and each uses the one before: the name
  // gives the path, and the path is the target of the copy. The process id in the name keeps test
  // processes running side by side apart, and a leftover file of the same name is overwritten.
  SystemDirFile(const std::wstring& source, const std::wstring& tag)
      : m_name(L"tavik-" + tag + L"-" + std::to_wstring(::GetCurrentProcessId()) + L".dll"),
        m_path(Utils::GetSystemDllPath(m_name)),
        m_placed(::CopyFileW(source.c_str(), m_path.c_str(), FALSE) != FALSE) {}
  ~SystemDirFile() {
    // A library that was wrongly loaded would keep the file: unload it first.
    if (HMODULE loaded = ::GetModuleHandleW(m_path.c_str())) ::FreeLibrary(loaded);
    ::DeleteFileW(m_path.c_str());
  }
  // Not copyable, since a second owner of the same path would delete the file while the first
  // still uses it.
  SystemDirFile(const SystemDirFile&) = delete;
  SystemDirFile& operator=(const SystemDirFile&) = delete;

  const std::wstring& name() const { return m_name; }
  const std::wstring& path() const { return m_path; }
  // False when the copy failed, for example because the process may not write to the system
  // directory. Tests check it first, as a missing file would also make the loader return null.
  bool placed() const { return m_placed; }

 private:
  std::wstring m_name;
  std::wstring m_path;
  bool m_placed;
};

// A 64-bit process expects System32. A 32-bit process expects SysWOW64 on 64-bit Windows, where
// the 32-bit libraries are kept, and System32 on 32-bit Windows. The file must also exist at the
// path returned.
TEST(SystemDllPath, UsesTheSystemDirectoryOfThisProcessBitness) {
  wchar_t windows[MAX_PATH] = {};
  ASSERT_GT(::GetWindowsDirectoryW(windows, MAX_PATH), 0u);
  const std::wstring path = Utils::GetSystemDllPath(L"ntdll.dll");
#if defined(_WIN64)
  EXPECT_EQ(Utils::ToLower(path), Utils::ToLower(std::wstring(windows) + L"\\System32\\ntdll.dll"));
#else
  const wchar_t* dir = Utils::Is64BitSystem() ? L"\\SysWOW64\\" : L"\\System32\\";
  EXPECT_EQ(Utils::ToLower(path), Utils::ToLower(std::wstring(windows) + dir + L"ntdll.dll"));
#endif
  EXPECT_NE(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Is64BitSystem, FollowsTheNativeArchitectureAndStays) {
  // GetNativeSystemInfo describes the machine itself even to a 32-bit process on 64-bit Windows,
  // where GetSystemInfo would report x86.
  SYSTEM_INFO info = {};
  ::GetNativeSystemInfo(&info);
  const bool expected = info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                        info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
  EXPECT_EQ(Utils::Is64BitSystem(), expected);
  EXPECT_EQ(Utils::Is64BitSystem(), expected);
}

// A copy of the signed test library with one byte of its code changed.
std::wstring MakeTamperedCopy(const ScopedTempDir& dir) {
  std::string bytes = ReadWholeFile(SigningPath(L"trusted-signed.dll"));
  // Keeps the index below in range, and also catches a file that was read as empty. The empty path
  // returned tells the caller that no copy was made.
  if (bytes.size() <= 0x400) return std::wstring();
  // XOR with 0xFF flips all eight bits, so the byte changes whatever its value was: 0x48 becomes
  // 0xB7.
  bytes[0x400] = static_cast<char>(bytes[0x400] ^ 0xFF);
  const std::wstring path = dir / L"tampered.dll";
  // Opened without sharing, so nothing else can read the file until this handle closes. It closes
  // on return, before the caller passes the path to the checks.
  Utils::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file || !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                            nullptr)) {
    return std::wstring();
  }
  return path;
}

// Both checks must refuse an empty path, a missing file, an unsigned library and, where signing
// was available at build time, a signed one changed afterwards.
TEST(SignatureChecks, RefuseWhatIsNotValidlySigned) {
  ScopedTempDir dir(L"sig");
  const std::wstring unsignedCopy = dir / L"plain.dll";
  ASSERT_TRUE(::CopyFileW(TestBinPath(L"tavik_test_library.dll").c_str(), unsignedCopy.c_str(),
                          FALSE));
  std::vector<std::wstring> paths = {L"", dir / L"missing.dll", unsignedCopy};
  // SigningPath answers with an empty string when the build had no signing tools; the name passed
  // does not matter here. The tampered case is then left out and the others still run.
  if (!SigningPath(L"x").empty()) {
    const std::wstring tampered = MakeTamperedCopy(dir);
    ASSERT_FALSE(tampered.empty());
    paths.push_back(tampered);
  }
  for (const std::wstring& path : paths) {
    EXPECT_FALSE(Utils::VerifyEmbeddedSignature(path)) << path;
    EXPECT_FALSE(Utils::VerifyCatalogSignature(path)) << path;
  }
}

TEST(SignatureChecks, RefuseASignerOfAnUntrustedRoot) {
  if (SigningPath(L"x").empty()) GTEST_SKIP() << "built without openssl and osslsigncode";
  if (Utils::IsRunningUnderWine()) {
    GTEST_SKIP() << "Wine's trust verification accepts a signature whose root is not trusted";
  }
  EXPECT_FALSE(Utils::VerifyEmbeddedSignature(SigningPath(L"untrusted-signed.dll")));
  EXPECT_FALSE(Utils::VerifyCatalogSignature(SigningPath(L"untrusted-signed.dll")));
}

TEST(SignatureChecks, SystemLibrariesVerify) {
  if (Utils::IsRunningUnderWine()) {
    GTEST_SKIP() << "Wine's system libraries carry no signature and Wine has no security "
                    "catalogs, so neither check can accept them there";
  }
  const std::wstring ntdll = Utils::GetSystemDllPath(L"ntdll.dll");
  // One of the two is enough, because Windows system files may carry their signature in the file
  // itself or be listed in a security catalog.
  EXPECT_TRUE(Utils::VerifyEmbeddedSignature(ntdll) || Utils::VerifyCatalogSignature(ntdll));
}

TEST(SafeLoading, UnsignedLibraryIsNotLoadedAndLeavesOneErrorLine) {
  // Wine cannot refuse a signer of an untrusted root, so the signed library
  // stands in for a refused one only on Windows.
  std::vector<std::pair<std::wstring, std::wstring>> sources = {
      {TestBinPath(L"tavik_test_library.dll"), L"unsigned"}};
  if (!SigningPath(L"x").empty() && !Utils::IsRunningUnderWine()) {
    sources.emplace_back(SigningPath(L"untrusted-signed.dll"), L"untrusted");
  }
  for (const auto& [source, tag] : sources) {
    SystemDirFile file(source, tag);
    ASSERT_TRUE(file.placed()) << "cannot write " << Utils::WideToUtf8(file.path());
    // Made anew for each source, after the copy is in place, so the counts of exactly 1 below
    // cover this round's load alone.
    LogCapture log;
    ASSERT_TRUE(log.ok());
    EXPECT_EQ(Utils::LoadMicrosoftSystem32Dll(file.name(), 0), nullptr);
    // A null result alone would not show that the library stayed out of the process, so the module
    // list is asked as well.
    EXPECT_EQ(::GetModuleHandleW(file.path().c_str()), nullptr) << "the library was mapped";
    EXPECT_EQ(log.Count("ERRO", NotSignedLine(file.path())), 1);
    EXPECT_EQ(CountLevel(log, "ERRO"), 1);
  }
}

TEST(SafeLoading, LibrarySignedUnderATrustedRootLoads) {
  if (SigningPath(L"x").empty()) GTEST_SKIP() << "built without openssl and osslsigncode";
  // The declaration order matters for cleanup: the module is unloaded first, then its file is
  // deleted, then the test root is taken out of the trusted roots.
  TrustedTestRoot root(SigningPath(L"test-root.cer"));
  ASSERT_TRUE(root.added()) << "cannot add the test root to the machine's trusted roots";
  SystemDirFile file(SigningPath(L"trusted-signed.dll"), L"signed");
  ASSERT_TRUE(file.placed());
  // Checked before loading, so that a problem with the certificate or signature shows up here and
  // not as a failure of the loader.
  ASSERT_TRUE(Utils::VerifyEmbeddedSignature(file.path()));
  LogCapture log;
  Utils::UniqueModule module(Utils::LoadMicrosoftSystem32Dll(file.name()));
  ASSERT_TRUE(module);
  using AnswerFn = int (*)();
  // The step through void* avoids the compiler's warning about a cast between unrelated function
  // types.
  auto answer = reinterpret_cast<AnswerFn>(
      reinterpret_cast<void*>(::GetProcAddress(module.get(), "TavikTestLibraryAnswer")));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(CountLevel(log, "ERRO"), 0);
}

TEST(NtVersionNumbers, AnswerAlikeOnEveryCallAndFollowTheSignatureCheck) {
  LogCapture log;
  DWORD major1 = 0, minor1 = 0, build1 = 0, major2 = 0, minor2 = 0, build2 = 0;
  const bool first = Utils::GetNtVersionNumbers(major1, minor1, build1);
  const bool second = Utils::GetNtVersionNumbers(major2, minor2, build2);
  EXPECT_EQ(first, second);
  // ntdll goes through the signature check once per process.
  const std::wstring ntdll = Utils::GetSystemDllPath(L"ntdll.dll");
  // The count is 1 if ntdll is refused for the first time during this test. It is 0 if ntdll is
  // accepted, or if an earlier test in this process already caused the refusal.
  EXPECT_LE(log.Count("ERRO", NotSignedLine(ntdll)), 1);
  const bool ntdllSigned =
      Utils::VerifyEmbeddedSignature(ntdll) || Utils::VerifyCatalogSignature(ntdll);
  EXPECT_EQ(first, ntdllSigned);
  // Vista is version 6.0 and XP is 5.1, so a major number above 5 means Vista or later. Without
  // version numbers the answer must be false.
  EXPECT_EQ(Utils::IsVistaOrLater(), first && major1 > 5);
  if (!first) {
    EXPECT_TRUE(Utils::IsRunningUnderWine()) << "ntdll refused outside Wine";
    return;
  }
  EXPECT_EQ(major1, major2);
  EXPECT_EQ(minor1, minor2);
  EXPECT_EQ(build1, build2);
  // The build must fit into the low 16 bits; an answer with bits set above them fails here.
  EXPECT_LT(build1, 0x10000u);
}

}  // namespace
