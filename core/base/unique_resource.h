// Small owners for Windows handles, registry keys, find handles, COM pointers
// and C run-time streams, so that every acquisition is released on every path.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <utility>

namespace Utils {

// Owns one value of a handle-like type; Traits supplies the invalid values and
// the release function. Move-only.
template <typename Traits>
class UniqueResource {
 public:
  using Type = typename Traits::Type;

  UniqueResource() = default;
  explicit UniqueResource(Type value) : m_value(value) {}
  ~UniqueResource() { reset(); }

  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept : m_value(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Type get() const { return m_value; }
  bool valid() const { return Traits::IsValid(m_value); }
  explicit operator bool() const { return valid(); }

  // Address for out-parameters of API calls; releases what is held first.
  Type* put() {
    reset();
    return &m_value;
  }

  Type release() {
    Type value = m_value;
    m_value = Traits::Invalid();
    return value;
  }

  void reset(Type value = Traits::Invalid()) {
    if (Traits::IsValid(m_value)) Traits::Close(m_value);
    m_value = value;
  }

 private:
  Type m_value = Traits::Invalid();
};

// Kernel handles: both null and INVALID_HANDLE_VALUE mean "nothing held", since
// CreateFile and CreateToolhelp32Snapshot use the latter and most calls the former.
struct KernelHandleTraits {
  using Type = HANDLE;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Type h) { ::CloseHandle(h); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

struct FindHandleTraits {
  using Type = HANDLE;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Type h) { ::FindClose(h); }
};
using UniqueFindHandle = UniqueResource<FindHandleTraits>;

// Handles whose empty value is null, released by Release (whose result is not
// needed: nothing more can be done with a handle that fails to close).
template <typename T, auto Release>
struct NullEmptyTraits {
  using Type = T;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr; }
  static void Close(Type h) { Release(h); }
};

using UniqueRegKey = UniqueResource<NullEmptyTraits<HKEY, &::RegCloseKey>>;
using UniqueModule = UniqueResource<NullEmptyTraits<HMODULE, &::FreeLibrary>>;
using UniqueStdioFile = UniqueResource<NullEmptyTraits<FILE*, &::fclose>>;
using UniqueLocalMem = UniqueResource<NullEmptyTraits<HLOCAL, &::LocalFree>>;
// Security identifiers made by AllocateAndInitializeSid.
using UniqueSid = UniqueResource<NullEmptyTraits<PSID, &::FreeSid>>;
// Memory the shell or COM hands out with the task allocator (item identifier
// lists, strings returned by shell calls).
using UniqueCoTaskMem = UniqueResource<NullEmptyTraits<void*, &::CoTaskMemFree>>;
using UniqueGdiObject = UniqueResource<NullEmptyTraits<HGDIOBJ, &::DeleteObject>>;
// Memory device contexts from CreateCompatibleDC.
using UniqueMemoryDc = UniqueResource<NullEmptyTraits<HDC, &::DeleteDC>>;

// A window's (or the screen's) device context from GetDC, released to its window.
class ScopedWindowDc {
 public:
  explicit ScopedWindowDc(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
  ~ScopedWindowDc() {
    if (m_dc) ::ReleaseDC(m_window, m_dc);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  HDC get() const { return m_dc; }

 private:
  HWND m_window;
  HDC m_dc;
};

// Restores the object that SelectObject replaced in a device context.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
  ~ScopedSelectObject() {
    if (m_previous) ::SelectObject(m_dc, m_previous);
  }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_previous;
};

// Owns one reference to a COM interface.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      m_ptr = std::exchange(other.m_ptr, nullptr);
    }
    return *this;
  }

  T* get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }
  T** put() {
    reset();
    return &m_ptr;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  void reset() {
    if (m_ptr) m_ptr->Release();
    m_ptr = nullptr;
  }

 private:
  T* m_ptr = nullptr;
};

// COM initialised for the current thread as a single-threaded apartment for the
// lifetime of the object; balanced only when the initialisation succeeded.
class ComApartment {
 public:
  ComApartment() : m_hr(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(m_hr)) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool ok() const { return SUCCEEDED(m_hr); }
  // What CoInitializeEx answered.
  HRESULT status() const { return m_hr; }

 private:
  HRESULT m_hr;
};

}  // namespace Utils
