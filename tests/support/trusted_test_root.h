// A test root certificate in the machine's trusted roots for the life of the
// object, so that the system's trust verification accepts what it signed.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>

class TrustedTestRoot {
 public:
  // derFile: the root certificate, DER encoded.
  explicit TrustedTestRoot(const std::wstring& derFile);
  ~TrustedTestRoot();
  TrustedTestRoot(const TrustedTestRoot&) = delete;
  TrustedTestRoot& operator=(const TrustedTestRoot&) = delete;

  bool added() const { return m_cert != nullptr; }

 private:
  HCERTSTORE m_store = nullptr;
  PCCERT_CONTEXT m_cert = nullptr;
};
