// A reader of ZIP archives: lists the entries of an archive and writes one
// entry to a file under a base directory, or into memory. Stored and deflated
// entries are supported, with ZIP64 end records and extra fields; encrypted
// entries or directories, other methods and archives spanning several disks
// are not.
//
// An archive is opened from a path, from an open file handle positioned at the
// archive's first byte (an archive inside a larger file), or from a buffer in
// memory. Whatever precedes the archive is skipped and whatever follows its
// end record (a trailer) is ignored.
//
// Every operation returns (or, for the open functions, records) a result code
// of zip_results.h; FormatZipMessage describes one, and DescribeZipRefusal
// says in words why the calling thread's last operation failed. The reader never logs and
// never throws. A handle is used by one thread at a time; handles are
// independent.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "zip/zip_results.h"

// Windows attribute bits of an entry that the reader produces.
constexpr DWORD kZipEntryAttributeMask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                         FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                                         FILE_ATTRIBUTE_ARCHIVE;

// Longest entry name, in stored bytes, that the reader keeps.
constexpr size_t kZipMaxNameBytes = 259;

struct ZipEntry {
  // 0-based index; after GetZipItem(-1) the number of entries.
  int m_index = 0;
  // Path from the central directory (its first 259 bytes), made safe: no
  // drive prefix, no leading separator, no ".." component that could leave
  // the base directory. Separators may be '/' or '\'. Read as UTF-8 when the
  // entry's UTF-8 flag (bit 11) is set or the stored name is well-formed
  // UTF-8, otherwise in code page 437, the format's default.
  std::wstring m_name;
  // FILE_ATTRIBUTE_* bits within kZipEntryAttributeMask.
  DWORD m_attributes = 0;
  // UTC.
  FILETIME m_accessTime = {};
  FILETIME m_creationTime = {};
  FILETIME m_modificationTime = {};
  // From the central directory or its ZIP64 extra field; 0xFFFFFFFF for
  // 4 GiB or more.
  DWORD m_compressedSize = 0;
  DWORD m_uncompressedSize = 0;
};

struct ZipArchive;
using HZIP = ZipArchive*;

// No password is supported: the argument exists for the callers' interface
// and must be null. Each open function returns null on failure and records the
// result (kZipErrOpenFile when the input cannot be opened or read as a
// single-disk archive, kZipErrPassword when its central directory is
// encrypted). The base directory starts as the current directory.

// Opens the file at path for reading (shared for reading).
HZIP OpenZip(const wchar_t* path, const char* password);

// Reads the archive from an open file handle without taking ownership; the
// handle's current position is the archive's first byte. The handle must stay
// open until CloseZip. A handle whose position cannot be queried gives
// kZipErrSeek.
HZIP OpenZipHandle(HANDLE file, const char* password);

// Reads the archive from size bytes at data, without copying them: the buffer
// must stay valid and unchanged until CloseZip. This is how an archive held in
// a resource or read into memory is opened.
HZIP OpenZipMemory(const void* data, size_t size, const char* password);

// index -1: entry.m_index gets the number of entries, every other field is
// cleared. 0..count-1: the whole entry. Any other index gives kZipErrArguments.
// A damaged directory record or local header gives kZipErrCorrupt, a failed
// read kZipErrRead.
ZRESULT GetZipItem(HZIP zip, int index, ZipEntry& entry);

// Finds the entry whose safe name equals name ('/' and '\' count as equal,
// letters compared without regard to case when ignoreCase is set). Fills index
// and entry, or gives kZipErrNotFound.
ZRESULT FindZipItem(HZIP zip, const wchar_t* name, bool ignoreCase, int& index, ZipEntry& entry);

// Sets the directory that relative target names are written under; a trailing
// '\' is added when it ends in neither '\' nor '/'. An empty directory, or one
// of 260 characters or more, gives kZipErrArguments and leaves the base as it was.
ZRESULT SetUnzipBaseDir(HZIP zip, const wchar_t* directory);

// Writes entry index to targetName, relative to the base directory unless it is
// absolute (begins with '\' or '/', or has ':' as its second character). A
// directory entry creates the directory; a file entry creates its missing
// parent directories, then the file (replacing an existing one, with the
// entry's attributes) and sets its times.
// Results: kZipErrOpenFile when the target path reaches 260 characters, when
// a relative targetName holds a device name (CON, NUL, COM1, ...) or a ':' as
// Utils::HasDeviceOrStreamName finds them, or when the file cannot be created
// as a file on disk (for example an existing read-only file),
// kZipErrPassword for an encrypted entry, kZipErrFlate for an unsupported
// method or broken deflate data, kZipErrWrite when a write fails,
// kZipErrCorrupt when the data does not match the entry's CRC-32 or size (the
// written file stays), kZipErrRead when the archive cannot be read.
ZRESULT UnzipItem(HZIP zip, int index, const wchar_t* targetName);

// Reads the data of file entry index into data (replacing its content). The
// same data checks as UnzipItem apply; a directory entry gives an empty result.
// Memory is taken as the data arrives, reserved ahead only up to what the
// entry's bytes in the archive can produce, so a declared size alone never
// makes it allocate more; kZipErrAllocate when memory runs out.
ZRESULT UnzipItemToMemory(HZIP zip, int index, std::string& data);

// Closes the input if the reader opened it and frees the handle. A null handle
// gives kZipErrArguments.
ZRESULT CloseZip(HZIP zip);

// The text of a result code; kZipLastResult describes the most recent result
// of any reader operation in the process.
std::wstring FormatZipMessage(ZRESULT code);

// Why the calling thread's most recent reader operation failed, in one line
// of words: "not a ZIP archive: ...", "the entry is compressed with method 12
// (BZip2), which is not supported: ...", "the entry is encrypted (WinZip AES,
// method 99), ...". "no refusal" after a success.
std::wstring DescribeZipRefusal();
