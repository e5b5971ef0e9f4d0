// CMessageBox: the installer's own modal prompt drawn with the skin: a warning
// icon, a message that may wrap over several lines and up to two buttons,
// "yes" (blue, on the right) and "no" (framed, to its left). While it is open
// it darkens its parent's content with the parent's "cover" control.
//
// Set the texts and the button mode, then call ShowModal once; the box is not
// shown again afterwards.
#pragma once

#include <string>

#include "base_window.h"

// Answers of ShowModal.
constexpr int kMessageBoxYes = 0;
constexpr int kMessageBoxNo = 1;
constexpr int kMessageBoxClosed = 2;  // Escape, the close message, or no answer

// Button modes.
constexpr int kMessageBoxBothButtons = 0;
constexpr int kMessageBoxYesOnly = 1;  // "no" hidden
constexpr int kMessageBoxNoOnly = 2;   // "yes" hidden

class CMessageBox : public CBaseWindow {
 public:
  // layoutName empty means "message_box"; languageSuffix and context as
  // CBaseWindow.
  CMessageBox(const std::wstring& layoutName, bool languageSuffix,
              InstallUI::WindowContext context);

  // Texts applied when the window is created; empty keeps the layout's text.
  void SetMessage(const std::wstring& text) { m_message = text; }
  void SetYesText(const std::wstring& text) { m_yesText = text; }
  void SetNoText(const std::wstring& text) { m_noText = text; }
  void SetButtonMode(int mode) { m_buttonMode = mode; }

  // Shows the box over parent (owner, disabled meanwhile) and runs a modal
  // loop until it is answered. With parentManager, the parent's "cover" is
  // shown over its whole content and the frame of its "path_border" made
  // transparent meanwhile; both are restored afterwards (on the parent's own
  // thread when the box runs on another one). Returns kMessageBoxYes,
  // kMessageBoxNo or kMessageBoxClosed.
  int ShowModal(Toolkit::CPaintManagerUI* parentManager, HWND parent, bool topMost);

 protected:
  void InitControls() override;
  void OnCloseRequest() override;
  // Ends the modal loop instead of destroying the window.
  void OnDestroyLater() override;
  virtual void OnYes();
  virtual void OnNo();

  const wchar_t* GetWindowClassName() const override;
  void Notify(Toolkit::TNotifyUI& msg) override;

 private:
  void _Answer(int result);
  // Resizes the box and its message area to the wrapped message.
  void _FitToMessage(Toolkit::CControlUI* message, Toolkit::CControlUI* messageArea);

  std::wstring m_message;
  std::wstring m_yesText;
  std::wstring m_noText;
  int* m_result = nullptr;  // set only while ShowModal runs
  bool m_modal = false;
  int m_buttonMode = kMessageBoxBothButtons;
};
