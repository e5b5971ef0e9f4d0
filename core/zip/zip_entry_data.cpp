/*
 * Reads one ZIP entry in pieces of at most kZipBufferSize and hands them to a sink.
 * ReadZipEntryData turns away unsupported entries first, then picks a plain copy or zlib
 * inflation; both loops push their data through one CCheckedOutput, which keeps the running size
 * and CRC. The final verdict comes from its Finish, after the last piece, so a sink may already
 * hold data that then proves corrupt.
 */
#include "zip/zip_entry_data.h"

#include <zlib.h>

#include <algorithm>

#include "zip/zip_records.h"

namespace {

// A raw-deflate inflater, ended on every path.
class CRawInflater {
 public:
  // Negative window bits select raw deflate, the form ZIP entries use, so zlib expects no header
  // or trailer of its own.
  CRawInflater() { m_ok = ::inflateInit2(&m_stream, -MAX_WBITS) == Z_OK; }
  ~CRawInflater() {
    if (m_ok) ::inflateEnd(&m_stream);
  }
  CRawInflater(const CRawInflater&) = delete;
  CRawInflater& operator=(const CRawInflater&) = delete;

  bool ok() const { return m_ok; }
  z_stream& stream() { return m_stream; }

 private:
  z_stream m_stream = {};
  bool m_ok = false;
};

// Counts, checks and forwards produced data.
class CCheckedOutput {
 public:
  CCheckedOutput(const CZipEntryData& entry, const ZipDataSink& sink)
      : m_entry(entry), m_sink(sink) {}

  ZRESULT Put(const unsigned char* data, size_t size) {
    if (size == 0) return kZipOk;
    // m_produced never passes the declared size, so the subtraction cannot wrap. With 10 bytes
    // declared and 8 produced, a piece of 3 exceeds the 2 left and is refused before the sink sees
    // it.
    if (size > m_entry.m_uncompressedSize - m_produced) return kZipErrCorrupt;
    m_crc = ::crc32(m_crc, data, static_cast<uInt>(size));
    m_produced += static_cast<uint32_t>(size);
    return m_sink(data, size) ? kZipOk : kZipErrWrite;
  }

  ZRESULT Finish() const {
    const bool intact = m_produced == m_entry.m_uncompressedSize && m_crc == m_entry.m_crc32;
    return intact ? kZipOk : kZipErrCorrupt;
  }

 private:
  const CZipEntryData& m_entry;
  const ZipDataSink& m_sink;
  uint32_t m_produced = 0;
  uLong m_crc = ::crc32(0L, Z_NULL, 0);
};

// The compressed size drives the loop: 40000 bytes go through as 16384, 16384 and 7232. If the
// declared uncompressed size differs, Put or Finish returns kZipErrCorrupt.
ZRESULT CopyStored(CZipInput& input, const CZipEntryData& entry, unsigned char* buffer,
                   CCheckedOutput& output) {
  uint64_t offset = entry.m_offset;
  uint32_t remaining = entry.m_compressedSize;
  while (remaining > 0) {
    const size_t chunk = (std::min)(size_t{remaining}, kZipBufferSize);
    if (const ZRESULT read = input.ReadAt(offset, buffer, chunk); read != kZipOk) return read;
    if (const ZRESULT put = output.Put(buffer, chunk); put != kZipOk) return put;
    offset += chunk;
    remaining -= static_cast<uint32_t>(chunk);
  }
  return output.Finish();
}

ZRESULT Inflate(CZipInput& input, const CZipEntryData& entry, unsigned char* readBuffer,
                unsigned char* inflateBuffer, CCheckedOutput& output) {
  CRawInflater inflater;
  if (!inflater.ok()) return kZipErrAllocate;
  z_stream& stream = inflater.stream();
  uint64_t offset = entry.m_offset;
  uint32_t remaining = entry.m_compressedSize;
  for (;;) {
    if (stream.avail_in == 0 && remaining > 0) {
      const size_t chunk = (std::min)(size_t{remaining}, kZipBufferSize);
      if (const ZRESULT read = input.ReadAt(offset, readBuffer, chunk); read != kZipOk) {
        return read;
      }
      stream.next_in = readBuffer;
      stream.avail_in = static_cast<uInt>(chunk);
      offset += chunk;
      remaining -= static_cast<uint32_t>(chunk);
    }
    stream.next_out = inflateBuffer;
    stream.avail_out = static_cast<uInt>(kZipBufferSize);
    const int status = ::inflate(&stream, Z_NO_FLUSH);
    const size_t produced = kZipBufferSize - stream.avail_out;
    // Output is delivered before the status is examined, because the call that returns
    // Z_STREAM_END can also carry the last bytes.
    if (const ZRESULT put = output.Put(inflateBuffer, produced); put != kZipOk) return put;
    if (status == Z_STREAM_END) return output.Finish();
    if (status == Z_MEM_ERROR) return kZipErrAllocate;
    // Z_BUF_ERROR only says that this call made no progress; while input remains, the next round
    // refills the buffer and goes on.
    if (status == Z_BUF_ERROR && stream.avail_in == 0 && remaining == 0) {
      return kZipErrFlate;  // the compressed data ended inside the stream
    }
    if (status != Z_OK && status != Z_BUF_ERROR) return kZipErrFlate;
  }
}

}  // namespace

uint64_t ZipEntryDataBound(const CZipEntryData& entry, uint64_t inputSize) {
  // Deflate never expands more than 1032 to 1 (258 bytes from a 2-bit code).
  constexpr uint64_t kMaxDeflateRatio = 1032;
  // An offset past the end counts as nothing present instead of wrapping. With inputSize 1000,
  // offset 900 and 500 compressed bytes, 100 are present, so a deflated entry is bounded by 103200
  // or its declared size, whichever is less.
  const uint64_t present = entry.m_offset < inputSize ? inputSize - entry.m_offset : 0;
  const uint64_t packed = (std::min<uint64_t>)(entry.m_compressedSize, present);
  const uint64_t bound = entry.m_method == kMethodStored ? packed : packed * kMaxDeflateRatio;
  return (std::min<uint64_t>)(bound, entry.m_uncompressedSize);
}

ZRESULT CheckZipEntryReadable(const CZipEntryData& entry) {
  if (entry.m_flags & kFlagEncrypted) return kZipErrPassword;
  if (entry.m_method != kMethodStored && entry.m_method != kMethodDeflated) return kZipErrFlate;
  return kZipOk;
}

ZRESULT ReadZipEntryData(CZipInput& input, const CZipEntryData& entry,
                         unsigned char* readBuffer, unsigned char* inflateBuffer,
                         const ZipDataSink& sink) {
  if (const ZRESULT readable = CheckZipEntryReadable(entry); readable != kZipOk) return readable;
  CCheckedOutput output(entry, sink);
  if (entry.m_method == kMethodStored) return CopyStored(input, entry, readBuffer, output);
  return Inflate(input, entry, readBuffer, inflateBuffer, output);
}
