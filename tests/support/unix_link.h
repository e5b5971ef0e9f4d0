// Real links for tests under Wine. Windows code cannot make links there
// (CreateSymbolicLinkW creates nothing), but a Unix symbolic link to a folder
// shows up to Windows code as a directory link (FILE_ATTRIBUTE_REPARSE_POINT),
// as a junction or symbolic link does on Windows. The link is made and removed
// by the Unix tools (unix_tool.h), so that its removal can never reach the
// folder it points at.
#pragma once

#include <string>

// The Unix path of a Windows path (Wine's own mapping); empty outside Wine.
std::string UnixPathOf(const std::wstring& windowsPath);

// The Z: name Wine gives every file of the prefix (Z: maps the Unix root);
// empty outside Wine.
std::wstring ZDriveName(const std::wstring& windowsPath);

// A link at link (a Windows path) pointing at target (a Windows path), made on
// construction and removed (the link only) on destruction.
class ScopedUnixLink {
 public:
  ScopedUnixLink(const std::wstring& target, const std::wstring& link);
  ~ScopedUnixLink();
  ScopedUnixLink(const ScopedUnixLink&) = delete;
  ScopedUnixLink& operator=(const ScopedUnixLink&) = delete;

  // Whether the link exists and Windows code sees it as a link.
  bool made() const;
  const std::wstring& path() const { return m_link; }

 private:
  std::wstring m_link;
};
