// CInstallWindow: the installer's main window. It shows and checks the install
// folder (writable, enough free space), offers the start-up option, refuses to
// run beside a second installer, offers to end running copies of the
// application, runs the install procedure on a worker thread while it shows
// the progress, and at the end starts the installed application through the
// launcher. Started with the option S and an already extracted version
// directory it installs at once, without asking.
//
// Every way out (success, failure, confirmed exit, a second installer, the
// user postponing) ends the whole process with exit code 0. Created with new
// by the installer's interactive command; lives until the process ends.
// Only OnInstallProgress may be called from other threads.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "base_window.h"
#include "procedure/install_request.h"
#include "procedure/install_steps.h"
#include "ui_settings.h"

class CMessageBox;

// What the program gives the install window, made once at start-up.
struct CInstallWindowInputs {
  // The product edition's attributes of named controls.
  InstallUI::UISettings settings;
  // The product, its name and the failure texts of the install the window
  // runs; the window chooses its folder and options.
  CInstallRequest request;
  // What the window asks of the install procedure: the room a folder needs
  // and has, and the install itself.
  std::unique_ptr<IInstallSteps> steps;
  // A UI text of the chosen language by key; none gives the keys themselves.
  std::function<std::wstring(const char* key)> text;
  // The option S, which with a third argument makes the run unattended.
  bool unattended = false;
  // The language, title and caption names of the window and its prompts.
  InstallUI::WindowContext window;
};

class CInstallWindow : public CBaseWindow {
 public:
  explicit CInstallWindow(CInstallWindowInputs inputs);

  // The unattended mode: with the option S and a third command-line argument
  // (counting the program), installs into that argument's parent folder,
  // reusing it as the version directory when it is a valid one named after
  // the product version. True when an install was started.
  bool OnUICreated();
  // Shows folder in the folder field and checks it: not enough space wins
  // over not writable; either shows its error line, opens the options and
  // disables "Install Now" and the options switch. A folder created only for
  // the check is removed again.
  void _SetInstallDirUI(const std::wstring& folder);
  // Opens (content 640 × 460) or closes (640 × 400) the custom options; does
  // nothing when already in that state unless force is set.
  void SetOptionsExpanded(bool expanded, bool force);
  void ShowProgress(int percent);
  // Switches to the progress panel and starts the worker with a copy of
  // request.
  void _StartInstallThread(const CInstallRequest& request);
  // The worker's body: the install steps reporting to OnInstallProgress.
  void _InstallThread_Steps(const CInstallRequest& request);
  // The procedure's progress callback, from any thread: 0..99 progress, 100
  // success with the launcher's path, negative a failure. On the worker it
  // waits while a prompt of this window is open, then hands the report to
  // the UI thread; a failure is handled at once on the calling thread (its
  // prompt waits for the one that owns the window). A report that reaches
  // the UI thread while a prompt is open waits for its answer.
  void OnInstallProgress(int code, const std::wstring& text);
  // Logs, shows the failure prompt and ends the process.
  void OnInstallFailed(const std::wstring& text);
  // Logs and starts the launcher 200 ms later.
  void OnInstallSucceeded(const std::wstring& path);
  // Opens path through the shell and ends the process.
  static void _OnInstallSuccess(const std::wstring& path);

 protected:
  // The end of a successful install: _OnInstallSuccess. Tests replace it.
  virtual void LaunchInstalledApplication(const std::wstring& path);
  // Ends the process (InstallUI::EndProcess). Tests replace it.
  virtual void EndInstaller();
  void InitControls() override;
  void Notify(Toolkit::TNotifyUI& msg) override;
  LRESULT OnDPIChanged(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  LRESULT OnWindowPosChanging(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  // The exit confirmation.
  void OnCloseRequest() override;
  const wchar_t* GetWindowClassName() const override;

 private:
  // Second installer: ends the process after its prompt when the installer
  // mutex already exists; otherwise keeps the mutex for the process's life.
  void _CheckSecondInstaller();
  // Running copies of the application: "Install Now" ends them, anything
  // else ends the installer.
  void _CheckRunningApplication();
  void _ChooseFolder();
  void _StartInstall();
  // A prompt over this window. A tracked prompt owns the window while it is
  // open: the worker holds its progress back, the end of the install waits,
  // and no second tracked prompt opens (one from the worker waits for it,
  // one on the UI thread is not shown and answers kMessageBoxClosed).
  int _ShowPrompt(const std::wstring& message, const std::wstring& yes, const std::wstring& no,
                  int buttonMode, bool topMost, bool tracked);
  // Runs work now, or once the prompt that owns the window is answered.
  void _RunWhenNoPrompt(std::function<void()> work);
  void _RunHeldWork();
  void _ShowControl(const wchar_t* name, bool visible);
  // The product as configured, from the request.
  const CProductConfig& Config() const { return m_request.product; }
  // The UI text of key; Text fills in the product name.
  std::wstring String(const char* key) const;
  std::wstring Text(const char* key) const;
  void _EnableControl(const wchar_t* name, bool enabled);

  bool m_optionsExpanded = true;
  std::atomic<bool> m_installThread{false};  // a worker runs the procedure
  std::atomic<CMessageBox*> m_currentMessageBox{nullptr};
  std::vector<std::function<void()>> m_heldWork;  // UI thread only
  // What an install of this window is made with; the window sets its choices.
  CInstallRequest m_request;
  std::unique_ptr<IInstallSteps> m_steps;
  std::function<std::wstring(const char* key)> m_text;
  bool m_unattended = false;
  InstallUI::UISettings m_uiSettings;
  Utils::UniqueHandle m_installerMutex;
};

namespace InstallUI {

// Ends this process at once with exit code 0.
[[noreturn]] void EndProcess();

// The folder the browser's pick installs into: the pick itself when it is the
// legacy install root or already named installDirName (both compared without
// regard to case), else the pick joined with installDirName; always with a
// trailing separator.
std::wstring InstallFolderForPick(const std::wstring& picked, const std::wstring& legacyRoot,
                                  const std::wstring& installDirName);

}  // namespace InstallUI
