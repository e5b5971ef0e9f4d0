#include "uninstall_app.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include "format.h"
#include "known_folders.h"
#include "log.h"
#include "path_util.h"
#include "string_util.h"
#include "time_util.h"
#include "uninstall_procedure.h"

CUninstallApp* g_uninstallApp = nullptr;

namespace {

constexpr wchar_t kCopySuffix[] = L"-copied.exe";

bool IsCopy(const std::wstring& ownPath) { return Utils::EndsWith(ownPath, kCopySuffix); }

std::wstring Tag() {
  return Utils::FormatString(L"unst%lld", static_cast<long long>(Utils::GetCurrentTimeMs()));
}

}  // namespace

CUninstallApp::CUninstallApp() { g_uninstallApp = this; }

CUninstallApp::~CUninstallApp() { g_uninstallApp = nullptr; }

int CUninstallApp::Run(const wchar_t* commandLine) {
  ParseCommandLine(commandLine);
  if (HasOption(L"wait_debug")) {
    const std::wstring text = Utils::FormatString(L"uninstaller wait debug, pid=%d",
                                                  static_cast<int>(::GetCurrentProcessId()));
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK);
  }
  // The log lives in the temporary folder: the install root and the data
  // folder may both be removed by this run.
  const int startup = _InitCommon(
      L"uninstaller", [this] { return Utils::GetTempDir(m_config.m_dataDirName, true); }, true);
  if (startup != 0) return startup;
  m_command = GetOption(L"command");
  return _RunUninstall();
}

int CUninstallApp::_RunUninstall() {
  const std::wstring ownPath = Utils::GetModulePath();
  const bool quiet = HasOption(L"quiet");
  const bool isCopy = IsCopy(ownPath);
  const std::wstring productName = GetProductName();

  if (!isCopy && !quiet) {
    const std::wstring question =
        Utils::FormatString(GetString("Tavik_Installer_UninstallProgramNote").c_str(),
                            productName.c_str());
    if (::MessageBoxW(nullptr, question.c_str(), productName.c_str(), MB_YESNO) != IDYES) {
      LogInfo(L"CUninstallApp::_RunUninstall user abort uninstall process");
      return 0;
    }
  }
  if (!UninstallUtils::RunCopiedUninstaller(Tag()).empty()) return 0;

  std::wstring root;
  const std::wstring source = GetOption(L"source_path");
  if (!source.empty()) root = Utils::GetDirectory(source);
  if (root.empty()) root = Utils::GetModuleDirectory();

  const std::wstring versionFile = Utils::PathJoin(root, m_config.m_versionFileName);
  if (::GetFileAttributesW(versionFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
    LogError(L"CUninstallApp::_RunUninstall not find tavik.ini at '%s', cancel uninstall",
             versionFile.c_str());
    if (!quiet) {
      const std::wstring text = Utils::FormatString(
          GetString("Not find tavik.ini, unsafe to uninstall").c_str(), productName.c_str());
      ::MessageBoxW(nullptr, text.c_str(), productName.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    return 0;
  }

  const int result = UninstallUtils::Uninstall(root, ProgressCallback());
  if (!quiet) {
    const std::wstring text = Utils::FormatString(
        GetString("Tavik_Installer_ProgramUninstalled").c_str(), productName.c_str());
    ::MessageBoxW(nullptr, text.c_str(), productName.c_str(), MB_OK | MB_ICONINFORMATION);
  }
  // The copy in the temporary folder goes at the next restart.
  ::MoveFileExW(ownPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return result;
}

namespace UninstallUtils {

std::wstring RunCopiedUninstaller(const std::wstring& tag) {
  const std::wstring ownPath = Utils::GetModulePath();
  if (IsCopy(ownPath)) return std::wstring();
  const std::wstring target =
      Utils::GetTempDir(L"", false) + Utils::FormatString(L"%s-copied.exe", tag.c_str());
  if (!::CopyFileW(ownPath.c_str(), target.c_str(), FALSE)) {
    const std::wstring text =
        Utils::FormatString(L"copy %s -> %s failed, error = %d", ownPath.c_str(), target.c_str(),
                            static_cast<int>(::GetLastError()));
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
    return std::wstring();
  }
  // The program's own arguments as the run-time split them, program path
  // first, joined with single spaces, then the source path.
  std::wstring parameters;
  for (int i = 0; i < __argc; ++i) {
    if (i > 0) parameters += L' ';
    parameters += __wargv[i];
  }
  parameters += L" --source_path=\"" + ownPath + L"\"";
  const std::wstring ownDir = Utils::GetModuleDirectory();
  const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", target.c_str(), parameters.c_str(),
                                           ownDir.c_str(), SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(result) <= 32) {
    const std::wstring text =
        Utils::FormatString(L"ShellExecuteW(%s '%s') failed, error=%d", target.c_str(),
                            parameters.c_str(), static_cast<int>(::GetLastError()));
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
    return std::wstring();
  }
  return ownPath;
}

}  // namespace UninstallUtils
