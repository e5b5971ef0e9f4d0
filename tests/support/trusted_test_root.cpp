/*
 * Adds a certificate to the local machine's Root store and takes it out again on destruction. A
 * failure at any step leaves m_cert null, which added() reports.
 */
#include "trusted_test_root.h"

#include "scoped_temp_dir.h"

TrustedTestRoot::TrustedTestRoot(const std::wstring& derFile) {
  const std::string der = ReadWholeFile(derFile);
  m_store = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (m_store == nullptr || der.empty()) return;
  ::CertAddEncodedCertificateToStore(m_store, X509_ASN_ENCODING,
                                     reinterpret_cast<const BYTE*>(der.data()),
                                     static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING,
                                     &m_cert);
}

TrustedTestRoot::~TrustedTestRoot() {
  // Done while the store is still open, since the context belongs to it.
  if (m_cert != nullptr) ::CertDeleteCertificateFromStore(m_cert);  // frees the context
  if (m_store != nullptr) ::CertCloseStore(m_store, 0);
}
