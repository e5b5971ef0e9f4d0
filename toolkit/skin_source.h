// Where layouts and images come from: one skin source per process, either a
// folder or a zip archive held in memory. Names inside the skin use '/' or '\'
// ("skin/logo.png").
#pragma once

#include <memory>
#include <string>

namespace Toolkit {

class ISkinSource {
 public:
  virtual ~ISkinSource() = default;
  // The whole file named `name`; false when it is missing or cannot be read.
  // Safe to call from any thread.
  virtual bool ReadFile(const std::wstring& name, std::string& bytes) const = 0;
  // For error messages: the folder or "zip in memory".
  virtual std::wstring Describe() const = 0;
};

// Files under a folder (with or without a trailing separator).
class CFolderSkinSource : public ISkinSource {
 public:
  explicit CFolderSkinSource(std::wstring folder);
  bool ReadFile(const std::wstring& name, std::string& bytes) const override;
  std::wstring Describe() const override { return m_folder; }

 private:
  std::wstring m_folder;
};

// Reads a whole file by its full path; false when missing or unreadable.
bool ReadWholeFileBytes(const std::wstring& path, std::string& bytes);

}  // namespace Toolkit
