// The result codes of the ZIP reader (zip_reader.h), apart from the reader so
// that its inputs can return them without depending on the reader.
#pragma once

#include <windows.h>

using ZRESULT = DWORD;

constexpr ZRESULT kZipOk = 0;
constexpr ZRESULT kZipLastResult = 1;  // FormatZipMessage: the most recent result
constexpr ZRESULT kZipErrDuplicateHandle = 0x100;
constexpr ZRESULT kZipErrOpenFile = 0x200;  // also: the input is not an archive we can read
constexpr ZRESULT kZipErrAllocate = 0x300;
constexpr ZRESULT kZipErrWrite = 0x400;
constexpr ZRESULT kZipErrNotFound = 0x500;
constexpr ZRESULT kZipErrMoreData = 0x600;
constexpr ZRESULT kZipErrCorrupt = 0x700;  // also: entry data that fails its CRC-32 or size
constexpr ZRESULT kZipErrRead = 0x800;
constexpr ZRESULT kZipErrPassword = 0x1000;  // the entry is encrypted
constexpr ZRESULT kZipErrArguments = 0x10000;
constexpr ZRESULT kZipErrNotMemory = 0x20000;
constexpr ZRESULT kZipErrMemorySize = 0x30000;
constexpr ZRESULT kZipErrPrevious = 0x40000;
constexpr ZRESULT kZipErrEnded = 0x50000;
constexpr ZRESULT kZipErrMisSize = 0x60000;
constexpr ZRESULT kZipErrPartialUnzip = 0x70000;
constexpr ZRESULT kZipErrMixedModes = 0x80000;
constexpr ZRESULT kZipErrNotInitialised = 0x1000000;
constexpr ZRESULT kZipErrSeek = 0x2000000;  // the handle's position cannot be queried
constexpr ZRESULT kZipErrNoChange = 0x4000000;
constexpr ZRESULT kZipErrFlate = 0x5000000;  // unsupported method or broken deflate data
