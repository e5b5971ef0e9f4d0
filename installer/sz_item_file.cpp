#include "sz_item_file.h"

#include <algorithm>

#include "system_error_text.h"

bool CreateItemFile(const SzItemPlan& item, Utils::UniqueHandle& file, std::string& failure) {
  file.reset(::CreateFileW(item.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    failure = SystemErrorText("cannot open output file", ::GetLastError());
    return false;
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    file.reset();
    failure = SystemErrorText("cannot open output file", ERROR_INVALID_NAME);
    return false;
  }
  return true;
}

bool WriteItemBytes(HANDLE file, const Byte* data, size_t size, std::string& failure) {
  constexpr size_t kChunk = size_t{1} << 22;
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>((std::min)(size, kChunk));
    DWORD written = 0;
    if (!::WriteFile(file, data, piece, &written, nullptr)) {
      failure = SystemErrorText("cannot write output file", ::GetLastError());
      return false;
    }
    if (written != piece) {
      failure = SystemErrorText("cannot write output file", 0);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool CompleteItemFile(const SzItemPlan& item, Utils::UniqueHandle& file, std::string& failure) {
  // Times and attributes in one call on the open handle: under Wine every
  // call by path costs several round trips to the server. Zero leaves a
  // value as it is; the attributes are given as SetFileAttributesW gives
  // them, with FILE_ATTRIBUTE_NORMAL so that none is zero.
  FILE_BASIC_INFO basic = {};
  if (item.hasCreated) basic.CreationTime.QuadPart = static_cast<LONGLONG>(item.created);
  if (item.hasModified) basic.LastWriteTime.QuadPart = static_cast<LONGLONG>(item.modified);
  if (item.hasAttributes) basic.FileAttributes = item.attributes | FILE_ATTRIBUTE_NORMAL;
  if (item.hasCreated || item.hasModified || item.hasAttributes) {
    ::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof(basic));
  }
  if (!::CloseHandle(file.release())) {
    failure = SystemErrorText("cannot close output file", ::GetLastError());
    return false;
  }
  return true;
}
