/*
 * Loads and starts GDI+ inside the constructor of a function-local static, which C++ runs once
 * even when threads call EnsureGdiplus together. The outcome is kept, so after a failure later
 * calls return false without a new attempt.
 */
#include "gdiplus_session.h"

#include "gdiplus_library.h"
#include "log_sink.h"

namespace Toolkit {

namespace {

class GdiplusSession {
 public:
  GdiplusSession() {
    if (!LoadGdiplusLibrary()) return;
    Gdiplus::GdiplusStartupInput input;
    const Gdiplus::Status status = Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    m_ok = status == Gdiplus::Ok;
    if (!m_ok) ToolkitLog(LogLevel::Error, L"GDI+ did not start (status %d)", status);
  }
  ~GdiplusSession() {
    // The token is valid only after a successful start.
    if (m_ok) Gdiplus::GdiplusShutdown(m_token);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return m_ok; }

 private:
  ULONG_PTR m_token = 0;
  bool m_ok = false;
};

}  // namespace

bool EnsureGdiplus() {
  static GdiplusSession session;
  return session.ok();
}

}  // namespace Toolkit
