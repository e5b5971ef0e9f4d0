// Sets (or, with null, removes) one environment variable of this process for
// the lifetime of the object and restores its former state afterwards.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class ScopedEnv {
 public:
  ScopedEnv(const wchar_t* name, const wchar_t* value) : m_name(name) {
    const DWORD needed = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (needed > 0) {
      std::vector<wchar_t> buffer(needed);
      const DWORD length = ::GetEnvironmentVariableW(name, buffer.data(), needed);
      m_had = length < needed;
      m_old.assign(buffer.data(), m_had ? length : 0);
    }
    ::SetEnvironmentVariableW(name, value);
  }
  ~ScopedEnv() { ::SetEnvironmentVariableW(m_name.c_str(), m_had ? m_old.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::wstring m_name;
  std::wstring m_old;
  bool m_had = false;
};
