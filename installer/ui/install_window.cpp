/*
 * Drives the install from start to end: it prepares the controls, checks for another installer and
 * for running copies of the product, validates the chosen folder, and then hands the work to a
 * detached thread. Reports that arrive off the UI thread are queued back to it, and while a
 * tracked prompt is open they wait, either in the reporting thread or in m_heldWork.
 * m_currentMessageBox is the state both threads share: whoever sets it owns the one tracked
 * prompt. The default paths for success, failure and confirmed exit end in EndProcess, so no code
 * may rely on cleanup after them.
 */
#include "install_window.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "base/format.h"
#include "base/log.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "button.h"
#include "files/directory_util.h"
#include "files/known_folders.h"
#include "install/install_folder_check.h"
#include "install/install_layout.h"
#include "install/install_root.h"
#include "install/process_finder.h"
#include "message_box.h"
#include "procedure/relaunch_command.h"
#include "process/process_control.h"
#include "progress.h"

namespace {

// Unscaled content sizes; ResizeContent scales them and adds the shadow band. At 150 % the
// collapsed window is 960 + 78 = 1038 by 600 + 78 = 678 pixels.
constexpr int kContentWidth = 640;
constexpr int kCollapsedHeight = 400;
constexpr int kExpandedHeight = 460;
constexpr UINT kLaunchDelayMs = 200;
constexpr UINT kBrowseFlags =
    BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_RETURNFSANCESTORS | BIF_NEWDIALOGSTYLE;

// The comparison with INVALID_FILE_ATTRIBUTES is needed because that value has all bits set, so a
// missing path would otherwise pass the directory test.
bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// TRUE tells the dialog that data is a path string and not an item list. The string belongs to the
// caller and must stay alive while the dialog is open.
int CALLBACK SelectInitialFolder(HWND window, UINT msg, LPARAM, LPARAM data) {
  if (msg == BFFM_INITIALIZED) ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

// The arguments of this process as the system splits them, without the
// markers a relaunch puts before the user's arguments.
std::vector<std::wstring> ProcessArguments() {
  int count = 0;
  Utils::UniqueLocalMem memory(::CommandLineToArgvW(::GetCommandLineW(), &count));
  std::vector<std::wstring> arguments;
  auto* argv = static_cast<wchar_t**>(memory.get());
  // The strings are copied because the block from CommandLineToArgvW is freed on return. If the
  // split fails, argv is null and the list stays empty.
  for (int i = 0; argv && i < count; ++i) arguments.emplace_back(argv[i]);
  return InstallUtils::WithoutRelaunchMarkers(std::move(arguments));
}

}  // namespace

namespace InstallUI {

// Ends the process at once, including a running install thread; no destructors or exit handlers
// run. The system closes the remaining handles, which also frees the installer mutex. The exit
// code is 0 whatever the outcome was.
void EndProcess() {
  ::TerminateProcess(::GetCurrentProcess(), 0);
  ::ExitProcess(0);  // not reached
}

// Turns the picked folder into the install folder, so that files do not land directly in a general
// folder. With the name "Tavik", D:\Apps becomes D:\Apps\Tavik\, while D:\Apps\tavik only gains
// its slash because case is ignored. The legacy root is kept as it is; the comparison uses the
// slash-terminated form, so legacyRoot must end with a slash too.
std::wstring InstallFolderForPick(const std::wstring& picked, const std::wstring& legacyRoot,
                                  const std::wstring& installDirName) {
  std::wstring chosen = Utils::AppendSlash(picked);
  if (_wcsicmp(chosen.c_str(), legacyRoot.c_str()) != 0 &&
      _wcsicmp(Utils::GetFileName(chosen, true).c_str(), installDirName.c_str()) != 0) {
    chosen = Utils::AppendSlash(Utils::PathJoin(chosen, installDirName));
  }
  return chosen;
}

}  // namespace InstallUI

// The steps must be set, since they are used without a test. The text function may be empty;
// String then falls back to the key.
CInstallWindow::CInstallWindow(CInstallWindowInputs inputs)
    : CBaseWindow(L"main_window", true, inputs.window),
      m_request(std::move(inputs.request)),
      m_steps(std::move(inputs.steps)),
      m_text(std::move(inputs.text)),
      m_unattended(inputs.unattended),
      m_uiSettings(std::move(inputs.settings)) {}

std::wstring CInstallWindow::String(const char* key) const {
  if (key == nullptr) return std::wstring();
  return m_text ? m_text(key) : Utils::AnsiToWide(key);
}

// The translated text itself is the format and the product name its only argument, so a
// translation may hold at most one string placeholder.
std::wstring CInstallWindow::Text(const char* key) const {
  return Utils::FormatString(String(key).c_str(), m_request.productName.c_str());
}

const wchar_t* CInstallWindow::GetWindowClassName() const { return L"TavikInstallWindow"; }

void CInstallWindow::InitControls() {
  CBaseWindow::InitControls();
  // Settings are applied before the code sets its own state, so the calls below win where both
  // touch the same attribute. Names the layout does not contain are skipped.
  for (const auto& control : m_uiSettings) {
    Toolkit::CControlUI* found = m_pm.FindControl(control.first);
    if (!found) continue;
    for (const auto& attribute : control.second) found->SetAttribute(attribute.first, attribute.second);
  }
  if (Toolkit::CControlUI* browse = m_pm.FindControl(L"select_path")) {
    browse->SetAccessibleName(String("Tavik_Installer_BrowseName"));
  }
  // Collapse before testing the folder: _SetInstallDirUI expands the options to show an error, and
  // a later collapse would hide it.
  SetOptionsExpanded(false, false);
  _SetInstallDirUI(Utils::GetInstallDir(Config()));
  ShowProgress(0);
  // True means an install is already under way, so no question may hold it up. Otherwise the
  // second-installer check comes first, so that a surplus installer ends before it offers to close
  // the running product.
  if (OnUICreated()) return;
  _CheckSecondInstaller();
  _CheckRunningApplication();
}

// Starts an install without user input and returns true only if it did; false leaves the window to
// the user. The unpacked folder is the third argument, counted after the relaunch markers are
// removed.
bool CInstallWindow::OnUICreated() {
  if (!m_unattended) return false;
  const std::vector<std::wstring> arguments = ProcessArguments();
  if (arguments.size() < 3) return false;
  m_request.choices.m_createStartMenuShortcut = false;
  m_request.choices.m_createDesktopShortcut = false;
  m_request.choices.m_autoRun = false;
  const std::wstring& unzipped = arguments[2];
  std::wstring exePath;
  bool fromManifest = false;
  // The folder is reused only if its name equals the product version and IsVersionDir accepts it
  // as well.
  if (!unzipped.empty() && Utils::GetFileName(unzipped, true) == Config().m_productVersion &&
      Utils::IsVersionDir(unzipped, Config(), exePath, fromManifest)) {
    m_request.choices.m_useUnzippedDir = true;
    LogInfo(L"CInstallWindow::OnUICreated already unzipped to %s", unzipped.c_str());
  }
  // The target is the folder that holds the unpacked one: C:\Apps\Tavik\1.2.0 leads to
  // C:\Apps\Tavik. An invalid unpacked folder is logged but does not stop the install; only an
  // empty target does.
  m_request.choices.m_installDir = Utils::GetDirectory(unzipped);
  if (!m_request.choices.m_useUnzippedDir) {
    LogError(L"CInstallWindow::OnUICreated, unzipped dir %s not valid", unzipped.c_str());
  }
  if (m_request.choices.m_installDir.empty()) return false;
  LogInfo(L"CInstallWindow::OnUICreated, auto install to '%s'",
          m_request.choices.m_installDir.c_str());
  _StartInstallThread(m_request);
  return true;
}

void CInstallWindow::_CheckSecondInstaller() {
  // The Global prefix makes the mutex visible across all sessions of the machine, so an installer
  // run by another logged-on user is found too.
  const std::wstring name = Utils::FormatString(L"Global\\%sInstallerInstanceMutex",
                                                Config().m_productNameEn.c_str());
  Utils::UniqueHandle mutex(::CreateMutexW(nullptr, TRUE, name.c_str()));
  // Read before another call can overwrite it: CreateMutexW returns a valid handle also when the
  // mutex existed, and only the error code tells the two cases apart.
  const DWORD error = ::GetLastError();
  if (!mutex) return;
  if (error != ERROR_ALREADY_EXISTS) {
    m_installerMutex = std::move(mutex);  // later installers see it until this process ends
    return;
  }
  _ShowPrompt(Text("Tavik_Installer_AlreadyInstallingNote"),
              String("Tavik_Installer_ExitButton"), std::wstring(), kMessageBoxYesOnly,
              true, true);
  InstallUI::EndProcess();
}

void CInstallWindow::_CheckRunningApplication() {
  FoundProcessLists lists;
  Utils::FindProductProcesses(Config(), lists, std::wstring());
  LogInfo(L"InstallUtils::Install, find process finish");
  for (const CFoundProcess& process : lists.first) {
    LogWarn(L"InstallUtils::Install, old running pid=%d, %s", static_cast<int>(process.m_processId),
            process.m_path.c_str());
  }
  for (const CFoundProcess& process : lists.second) {
    LogWarn(L"InstallUtils::Install, new running pid=%d, %s", static_cast<int>(process.m_processId),
            process.m_path.c_str());
  }
  if (lists.first.empty() && lists.second.empty()) return;

  std::wstring message;
  if (lists.second.empty()) {
    message = String("Tavik_Installer_ProgramOpenNoteDefault");
  } else {
    const std::wstring product = m_request.productName;
    message = Utils::FormatString(String("Tavik_Installer_ProgramOpenNote").c_str(),
                                  product.c_str(), product.c_str());
  }
  // Untracked, because no install is running yet and there are no reports to hold back.
  const int answer = _ShowPrompt(message, String("Tavik_Installer_InstallNowButton"),
                                 String("Tavik_Installer_LaterButton"),
                                 kMessageBoxBothButtons, true, false);
  // Closing the box without choosing counts as a refusal, just like the "later" button.
  if (answer != kMessageBoxYes) {
    LogInfo(L"InstallUtils::Install, user choose abort");
    InstallUI::EndProcess();
  }
  LogInfo(L"InstallUtils::Install, user choose kill");
  Utils::CEndedProcesses ended;
  // All processes are told to end before the wait below, so they shut down side by side and not
  // one after the other.
  for (const CFoundProcess& process : lists.first) ended.End(process.m_processId, 1);
  for (const CFoundProcess& process : lists.second) ended.End(process.m_processId, 1);
  // The install that follows replaces their files: they must be gone first.
  ended.WaitForExit(L"InstallUtils::Install");
}

// Shows the folder and decides whether the install may start there. A folder that does not exist
// yet is created for the test and removed again at the end, so trying out a folder leaves nothing
// behind.
void CInstallWindow::_SetInstallDirUI(const std::wstring& folder) {
  if (Toolkit::CControlUI* path = m_pm.FindControl(L"path_text")) path->SetText(folder);
  // A drive, the profile or a shell folder is never probed or created: it is
  // refused like a folder that cannot be written.
  const bool acceptable = Utils::IsAcceptableInstallRoot(folder);
  // True only if this call made the folder, so the removal below cannot touch one that was there
  // before. CreateDirectoryW makes just the last level; with a missing parent it fails and created
  // stays false.
  const bool created =
      acceptable && !IsDirectory(folder) && ::CreateDirectoryW(folder.c_str(), nullptr);
  const bool writable = acceptable && Utils::IsDirectoryWritable(folder);
  try {
    // What the install itself checks before it starts (the payload beside
    // an installed version), and never less than the configured figure.
    const uint64_t configured = static_cast<uint64_t>(Config().m_requiredDiskSpaceMb) << 20;
    const std::optional<uint64_t> needed = m_steps->RequiredBytes(folder);
    const std::optional<uint64_t> available = m_steps->FreeBytes(folder);
    // Unknown free space does not block the install, and an unknown need falls back to the
    // configured figure. With 500 MB configured, 800 MB needed and 600 MB free, the larger 800
    // counts and space is short. The parentheses around std::max keep the Windows max macro from
    // expanding.
    const bool noSpace =
        available && *available < (needed ? (std::max)(*needed, configured) : configured);
    Toolkit::CControlUI* error = m_pm.FindControl(L"error_text");
    if (noSpace || !writable) {
      if (error) {
        // When both tests fail, the space error is the one shown.
        error->SetText(noSpace ? String("Tavik_Installer_NoSpaceDiskError")
                               : Text("Tavik_Installer_WrongFolderError"));
        error->SetVisible(true);
      }
      // The error text is only seen with the options open. Disabling the switch below keeps them
      // open until a usable folder is chosen.
      SetOptionsExpanded(true, false);
    } else if (error) {
      error->SetVisible(false);
    }
    _EnableControl(L"start_install", !noSpace && writable);
    _EnableControl(L"option_switch", !noSpace && writable);
  } catch (...) {
    LogError(L"CInstallWindow::_SetInstallDirUI, exception");
  }
  // Placed after the catch so that the trial folder goes even if a space query throws.
  if (created) ::RemoveDirectoryW(folder.c_str());
}

// Calls with the current state do nothing unless force is set, which OnDPIChanged uses to apply
// the same layout again.
void CInstallWindow::SetOptionsExpanded(bool expanded, bool force) {
  if (expanded == m_optionsExpanded && !force) return;
  // Stored before any control is touched: should setting the switch below come back through
  // Notify, the call finds the state equal and stops.
  m_optionsExpanded = expanded;
  if (expanded) {
    ResizeContent(kContentWidth, kExpandedHeight);
    if (Toolkit::CControlUI* autorun = m_pm.FindControl(L"autorun_check")) {
      autorun->SetText(Text("Tavik_Installer_OpenOnLogin"));
    }
  } else {
    ResizeContent(kContentWidth, kCollapsedHeight);
  }
  _ShowControl(L"autorun_area", expanded);
  _ShowControl(L"path_area", expanded);
  _ShowControl(L"error_area", expanded);
  _ShowControl(L"place_holder", !expanded);
  // The switch follows the state also when the code changes it.
  if (auto* toggle = dynamic_cast<Toolkit::COptionUI*>(m_pm.FindControl(L"option_switch"))) {
    toggle->Selected(expanded, false);
  }
}

void CInstallWindow::ShowProgress(int percent) {
  if (auto* bar = dynamic_cast<Toolkit::CProgressUI*>(m_pm.FindControl(L"progress_bar"))) {
    bar->SetValue(percent);
  }
  if (Toolkit::CControlUI* text = m_pm.FindControl(L"progress_text")) {
    text->SetText(
        Utils::FormatString(String("Tavik_Installer_PercentInstalled").c_str(), percent));
  }
}

// Takes the choices from the controls at the moment of the click. Without an autorun control the
// choice counts as on; without a path control the folder is empty.
void CInstallWindow::_StartInstall() {
  auto* autorun = dynamic_cast<Toolkit::COptionUI*>(m_pm.FindControl(L"autorun_check"));
  m_request.choices.m_autoRun = autorun ? autorun->IsSelected() : true;
  Toolkit::CControlUI* path = m_pm.FindControl(L"path_text");
  m_request.choices.m_installDir = path ? path->GetText() : std::wstring();
  _StartInstallThread(m_request);
}

void CInstallWindow::_StartInstallThread(const CInstallRequest& request) {
  _ShowControl(L"start_panel", false);
  _ShowControl(L"progress_panel", true);
  SetOptionsExpanded(false, false);
  LogInfo(L"CInstallWindow::_StartInstallThread install to %s",
          m_request.choices.m_installDir.c_str());
  // Set before the thread starts, so that it cannot overwrite the false the thread stores when it
  // finishes. The thread gets its own copy of the request but uses this window directly, so the
  // window must outlive it.
  m_installThread = true;
  // Never joined: every outcome of the install ends the process.
  std::thread([this, request] {
    _InstallThread_Steps(request);
    m_installThread = false;
  }).detach();
}

void CInstallWindow::_InstallThread_Steps(const CInstallRequest& request) {
  LogInfo(L"CInstallWindow::_InstallThread_Steps, install to '%s'",
          request.choices.m_installDir.c_str());
  m_steps->Install(request, [this](int code, const std::wstring& text) {
    OnInstallProgress(code, text);
  });
}

// Below 0 is a failure and text is its message; 0 to 99 only moves the bar; 100 fills the bar and
// reports success; above 100 reports success without touching the bar. On success text is the path
// to launch. May be called from any thread.
void CInstallWindow::OnInstallProgress(int code, const std::wstring& text) {
  if (code < 0) {
    // Failures are handled on the calling thread and not queued, so _ShowPrompt has to cope with
    // both threads.
    OnInstallFailed(text);
    return;
  }
  if (IsInUIThread()) {
    // Posted just before a prompt opened, the report may arrive inside the
    // prompt's loop: it waits for the answer there, so that "Exit" still
    // means exit and the application is not started under the question.
    if (m_currentMessageBox.load()) {
      m_heldWork.push_back([this, code, text] { OnInstallProgress(code, text); });
      return;
    }
    if (code <= 100) ShowProgress(code);
    if (code >= 100) OnInstallSucceeded(text);
    return;
  }
  // Progress waits while a prompt (the exit confirmation) is open.
  while (m_currentMessageBox.load()) ::Sleep(10);
  // Runs this method again on the UI thread with copies of its arguments. A prompt can open
  // between the wait above and that moment, which is why the UI branch tests for one again.
  RunInUIThread([this, code, text] { OnInstallProgress(code, text); });
}

void CInstallWindow::OnInstallFailed(const std::wstring& text) {
  LogError(L"CInstallWindow::Install failed, %s", text.c_str());
  // The procedure's message: the general failure note, or the space error or
  // second-installer note when that was the cause.
  _ShowPrompt(text.empty() ? String("Tavik_Installer_CloseAntivirusNote") : text,
              String("Tavik_Installer_ExitButton"), std::wstring(), kMessageBoxYesOnly,
              true, true);
  EndInstaller();
}

void CInstallWindow::OnInstallSucceeded(const std::wstring& path) {
  LogError(L"CInstallWindow::Install success, launch %s", path.c_str());
  // The user may open the exit prompt during the delay, so the check for a prompt is made when the
  // timer fires and not now.
  RunAfter(kLaunchDelayMs,
           [this, path] { _RunWhenNoPrompt([this, path] { LaunchInstalledApplication(path); }); });
}

void CInstallWindow::LaunchInstalledApplication(const std::wstring& path) {
  _OnInstallSuccess(path);
}

void CInstallWindow::EndInstaller() { InstallUI::EndProcess(); }

// UI thread only: m_heldWork has no lock, and its users in these methods all run there.
void CInstallWindow::_RunWhenNoPrompt(std::function<void()> work) {
  if (m_currentMessageBox.load()) {
    m_heldWork.push_back(std::move(work));
    return;
  }
  work();
}

void CInstallWindow::_RunHeldWork() {
  std::vector<std::function<void()>> held;
  // Emptied first because the work may add to m_heldWork while the loop runs. If a new prompt
  // opened before this call came off the queue, each item is held again in its old order and runs
  // after that prompt.
  held.swap(m_heldWork);
  for (auto& work : held) _RunWhenNoPrompt(std::move(work));
}

void CInstallWindow::_OnInstallSuccess(const std::wstring& path) {
  LogInfo(L"CInstallWindow::_OnInstallSuccess, launch '%s'", path.c_str());
  ::ShellExecuteW(nullptr, L"open", path.c_str(), L"", nullptr, SW_SHOW);
  InstallUI::EndProcess();
}

// The dialog can only preselect a folder that exists, so a missing one is created for its
// duration. If that fails, the default install folder takes its place, and existed then refers to
// that folder.
void CInstallWindow::_ChooseFolder() {
  const std::wstring installDir = Utils::GetInstallDir(Config());
  Toolkit::CControlUI* path = m_pm.FindControl(L"path_text");
  std::wstring current = path ? path->GetText() : std::wstring();
  if (current.empty()) current = installDir;
  const std::wstring title = Text("Tavik_Installer_WhatFolderInstall");

  bool existed = IsDirectory(current);
  if (!existed) Utils::EnsureDirectory(current, false);
  if (!IsDirectory(current)) {
    current = installDir;
    existed = IsDirectory(current);
    if (!existed) Utils::EnsureDirectory(current, false);
  }

  BROWSEINFOW info = {};
  info.hwndOwner = m_hwnd;
  info.lpszTitle = title.c_str();
  info.ulFlags = kBrowseFlags;
  info.lpfn = &SelectInitialFolder;
  info.lParam = reinterpret_cast<LPARAM>(current.c_str());
  // Null when the user cancels; otherwise the caller owns the item list and must free it with
  // CoTaskMemFree.
  Utils::UniqueCoTaskMem picked(::SHBrowseForFolderW(&info));
  const std::wstring legacy = Utils::GetLegacyInstallDir(Config(), true);
  wchar_t pickedPath[MAX_PATH] = {};
  if (picked && ::SHGetPathFromIDListW(static_cast<PCIDLIST_ABSOLUTE>(picked.get()), pickedPath) &&
      _wcsicmp(pickedPath, current.c_str()) != 0 &&
      _wcsicmp(Utils::AppendSlash(pickedPath).c_str(), Utils::AppendSlash(current).c_str()) != 0) {
    _SetInstallDirUI(
        InstallUI::InstallFolderForPick(pickedPath, legacy, Config().m_installDirName));
  }
  // RemoveDirectoryW refuses a folder that is not empty, so anything the user created inside it
  // during the dialog survives.
  if (!existed) ::RemoveDirectoryW(current.c_str());
}

// Shows a modal box and returns its answer. A tracked prompt first claims m_currentMessageBox,
// which holds back install reports until it is answered.
int CInstallWindow::_ShowPrompt(const std::wstring& message, const std::wstring& yes,
                                const std::wstring& no, int buttonMode, bool topMost,
                                bool tracked) {
  auto* box = new CMessageBox(L"message_box_noyes", false, Context());
  if (tracked) {
    // One prompt at a time owns the window: the second would re-enable and
    // unveil it under the first when it closes.
    CMessageBox* none = nullptr;
    // A failed exchange writes the current owner into none, so it must be reset, or the next round
    // would compare with that owner and replace it.
    while (!m_currentMessageBox.compare_exchange_strong(none, box)) {
      none = nullptr;
      // The UI thread must not wait here: the open prompt's message loop may be running further up
      // this same thread's stack and could then never finish. Other threads can wait for their
      // turn.
      if (IsInUIThread()) {
        LogWarn(L"CInstallWindow::_ShowPrompt, another prompt owns the window");
        delete box;  // never shown: it has no window that would delete it
        return kMessageBoxClosed;
      }
      ::Sleep(10);
    }
  }
  box->SetMessage(message);
  box->SetYesText(yes);
  box->SetNoText(no);
  box->SetButtonMode(buttonMode);
  const int answer = box->ShowModal(&m_pm, m_hwnd, topMost);
  if (tracked) {
    // Cleared before the held work is queued, so that the work finds no prompt; this also releases
    // a thread waiting in OnInstallProgress.
    m_currentMessageBox = nullptr;
    // Held reports run after the caller has acted on the answer ("Exit" ends
    // the process first).
    RunInUIThread([this] { _RunHeldWork(); });
  }
  // The answered box is hidden; it stays until the process ends.
  return answer;
}

// Replaces the base's closing with a question. The "no" button is the one that exits; any other
// result keeps the window and the install going.
void CInstallWindow::OnCloseRequest() {
  const int answer = _ShowPrompt(String("Tavik_Installer_ExistStopsInstallDesc"),
                                 String("Tavik_Installer_ContinueInstallButton"),
                                 String("Tavik_Installer_ExitButton"),
                                 kMessageBoxBothButtons, false, true);
  if (answer == kMessageBoxNo) EndInstaller();
}

void CInstallWindow::Notify(Toolkit::TNotifyUI& msg) {
  if (msg.pSender) {
    const std::wstring& name = msg.pSender->GetName();
    if (msg.sType == Toolkit::kNotifyClick && name == L"start_install") {
      _StartInstall();
    } else if (msg.sType == Toolkit::kNotifyClick && name == L"select_path") {
      _ChooseFolder();
    } else if (msg.sType == Toolkit::kNotifySelectChanged && name == L"option_switch") {
      auto* toggle = dynamic_cast<Toolkit::COptionUI*>(msg.pSender);
      if (toggle) SetOptionsExpanded(toggle->IsSelected(), false);
    }
  }
  CBaseWindow::Notify(msg);
}

// Takes off the fixed shadow band and undoes the scale to see whether the window still has one of
// its two content sizes: at 150 %, 1038 - 78 = 960 gives 640. If not, the layout is applied again,
// forced because the expanded state itself has not changed.
LRESULT CInstallWindow::OnDPIChanged(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  RECT rc = {};
  ::GetWindowRect(m_hwnd, &rc);
  const int width = m_pm.ScaleBack(rc.right - rc.left - kShadowBand);
  const int height = m_pm.ScaleBack(rc.bottom - rc.top - kShadowBand);
  if (width != kContentWidth || (height != kCollapsedHeight && height != kExpandedHeight)) {
    SetOptionsExpanded(m_optionsExpanded, true);
  }
  return CBaseWindow::OnDPIChanged(msg, wParam, lParam, handled);
}

// Reports the message as handled without calling the base, so the requested position and size
// stand as they are.
LRESULT CInstallWindow::OnWindowPosChanging(UINT, WPARAM, LPARAM, bool& handled) {
  handled = true;
  return 0;
}

// A layout may leave out a control; the call then does nothing. The same holds for _EnableControl.
void CInstallWindow::_ShowControl(const wchar_t* name, bool visible) {
  if (Toolkit::CControlUI* control = m_pm.FindControl(name)) control->SetVisible(visible);
}

void CInstallWindow::_EnableControl(const wchar_t* name, bool enabled) {
  if (Toolkit::CControlUI* control = m_pm.FindControl(name)) control->SetEnabled(enabled);
}
