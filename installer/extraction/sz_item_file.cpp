#include "extraction/sz_item_file.h"

#include <algorithm>

#include "extraction/system_error_text.h"

namespace {

bool Failed(SzFileFailure& failure, const char* message, DWORD error) {
  failure.error = error;
  failure.text = SystemErrorText(message, error);
  return false;
}

}  // namespace

bool CreateItemFile(const SzItemPlan& item, Utils::UniqueHandle& file, SzFileFailure& failure) {
  file.reset(::CreateFileW(item.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Failed(failure, "cannot open output file", ::GetLastError());
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    file.reset();
    return Failed(failure, "cannot open output file", ERROR_INVALID_NAME);
  }
  return true;
}

bool WriteItemBytes(HANDLE file, const Byte* data, size_t size, SzFileFailure& failure) {
  constexpr size_t kChunk = size_t{1} << 22;
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>((std::min)(size, kChunk));
    DWORD written = 0;
    if (!::WriteFile(file, data, piece, &written, nullptr)) {
      return Failed(failure, "cannot write output file", ::GetLastError());
    }
    // A short write is no failure by itself (Wine answers one when the
    // volume fills up); the next write of the rest names the cause. One that
    // wrote nothing at all cannot go on: on a disk file only a full volume
    // answers so.
    if (written == 0) return Failed(failure, "cannot write output file", ERROR_DISK_FULL);
    data += written;
    size -= written;
  }
  return true;
}

bool CompleteItemFile(const SzItemPlan& item, Utils::UniqueHandle& file, SzFileFailure& failure) {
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
    return Failed(failure, "cannot close output file", ::GetLastError());
  }
  return true;
}
