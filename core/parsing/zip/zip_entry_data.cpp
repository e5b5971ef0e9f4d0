/*
 * Turns the stored or deflated bytes of one entry into pieces for a sink, using fixed buffers lent
 * by the caller. ReadZipEntryData picks the copying or the inflating loop; both send their output
 * through CheckedOutput, which keeps the count and the CRC-32, and succeed only through its
 * Finish. Pieces reach the sink before the CRC-32 can be compared, so they are provisional until
 * kZipResultOk comes back. ReadZipEntryToMemory runs the same path with a string as the sink.
 */
#include "parsing/zip/zip_entry_data.h"

#include <zlib.h>

#include <algorithm>
#include <exception>

#include "parsing/zip/zip_records.h"

namespace Parsing {
namespace {

// A raw-deflate inflater, ended on every path.
class RawInflater {
 public:
  // Negative window bits select raw deflate, since ZIP data has no zlib header or trailer. The
  // zeroed stream makes zlib use its default allocator.
  RawInflater() { m_ok = ::inflateInit2(&m_stream, -MAX_WBITS) == Z_OK; }
  ~RawInflater() {
    if (m_ok) ::inflateEnd(&m_stream);
  }
  // A copy would share zlib's internal state and end it a second time.
  RawInflater(const RawInflater&) = delete;
  RawInflater& operator=(const RawInflater&) = delete;

  bool ok() const { return m_ok; }
  z_stream& stream() { return m_stream; }

 private:
  z_stream m_stream = {};
  bool m_ok = false;
};

// Counts, checks and forwards produced data.
class CheckedOutput {
 public:
  CheckedOutput(const ZipEntryData& entry, const ZipDataSink& sink) : m_entry(entry), m_sink(sink) {}

  ZipResult Put(const unsigned char* data, size_t size) {
    if (size == 0) return kZipResultOk;
    // m_produced never exceeds the declared size, so the subtraction cannot wrap. With 20,000
    // bytes declared and 16,384 produced, a piece above 3,616 is refused before the sink sees it.
    if (size > m_entry.m_uncompressedSize - m_produced) return kZipResultCorrupt;
    m_crc = ::crc32(m_crc, data, static_cast<uInt>(size));
    m_produced += size;
    return m_sink(data, size) ? kZipResultOk : kZipResultWrite;
  }

  ZipResult Finish() const {
    const bool intact = m_produced == m_entry.m_uncompressedSize && m_crc == m_entry.m_crc32;
    return intact ? kZipResultOk : kZipResultCorrupt;
  }

 private:
  const ZipEntryData& m_entry;
  const ZipDataSink& m_sink;
  uint64_t m_produced = 0;
  // This is the CRC-32 of no data, so an empty entry passes Finish when its recorded value is 0.
  uLong m_crc = ::crc32(0L, Z_NULL, 0);
};

ZipResult CopyStored(ZipInput& input, const ZipEntryData& entry, unsigned char* buffer,
                     CheckedOutput& output) {
  uint64_t offset = entry.m_offset;
  uint64_t remaining = entry.m_compressedSize;
  while (remaining > 0) {
    // 40,000 stored bytes go out as 16,384, 16,384 and 7,232. A compressed size that differs from
    // the uncompressed one is caught by Put or Finish.
    const size_t chunk = static_cast<size_t>((std::min<uint64_t>)(remaining, kZipBufferSize));
    if (const ZipResult read = input.ReadAt(offset, buffer, chunk); read != kZipResultOk) {
      return read;
    }
    if (const ZipResult put = output.Put(buffer, chunk); put != kZipResultOk) return put;
    offset += chunk;
    remaining -= chunk;
  }
  return output.Finish();
}

ZipResult Inflate(ZipInput& input, const ZipEntryData& entry, unsigned char* readBuffer,
                  unsigned char* inflateBuffer, CheckedOutput& output) {
  RawInflater inflater;
  if (!inflater.ok()) return kZipResultAllocate;
  z_stream& stream = inflater.stream();
  uint64_t offset = entry.m_offset;
  uint64_t remaining = entry.m_compressedSize;
  for (;;) {
    // Refilled only once zlib has used up the last piece, because next_in points into readBuffer.
    // With all input read, the loop goes on to drain output that zlib still holds.
    if (stream.avail_in == 0 && remaining > 0) {
      const size_t chunk = static_cast<size_t>((std::min<uint64_t>)(remaining, kZipBufferSize));
      if (const ZipResult read = input.ReadAt(offset, readBuffer, chunk); read != kZipResultOk) {
        return read;
      }
      stream.next_in = readBuffer;
      stream.avail_in = static_cast<uInt>(chunk);
      offset += chunk;
      remaining -= chunk;
    }
    stream.next_out = inflateBuffer;
    stream.avail_out = static_cast<uInt>(kZipBufferSize);
    const int status = ::inflate(&stream, Z_NO_FLUSH);
    const size_t produced = kZipBufferSize - stream.avail_out;
    // Output is delivered before status is examined, because inflate can return the last bytes
    // together with Z_STREAM_END, or some bytes ahead of an error.
    if (const ZipResult put = output.Put(inflateBuffer, produced); put != kZipResultOk) return put;
    if (status == Z_STREAM_END) return output.Finish();
    if (status == Z_MEM_ERROR) return kZipResultAllocate;
    // Z_BUF_ERROR only means that this call made no progress. It is final when no input is left,
    // which also covers a deflated entry without any compressed bytes; otherwise the next round
    // refills and continues.
    if (status == Z_BUF_ERROR && stream.avail_in == 0 && remaining == 0) {
      return kZipResultFlate;  // the compressed data ended inside the stream
    }
    if (status != Z_OK && status != Z_BUF_ERROR) return kZipResultFlate;
  }
}

}  // namespace

uint64_t ZipEntryDataBound(const ZipEntryData& entry, uint64_t inputSize) {
  // Deflate never expands more than 1032 to 1 (258 bytes from a 2-bit code).
  constexpr uint64_t kMaxDeflateRatio = 1032;
  // An offset at or past the end counts as no data. For a deflated entry at 100 in an input of
  // 1,100 bytes that claims 5,000 compressed bytes, only 1,000 count, which bounds the output at
  // 1,032,000.
  const uint64_t present = entry.m_offset < inputSize ? inputSize - entry.m_offset : 0;
  const uint64_t packed = (std::min<uint64_t>)(entry.m_compressedSize, present);
  const uint64_t bound = entry.m_method == kMethodStored ? packed : packed * kMaxDeflateRatio;
  return (std::min<uint64_t>)(bound, entry.m_uncompressedSize);
}

ZipResult CheckZipEntryReadable(const ZipEntryData& entry) {
  // Encryption is tested first, so an encrypted entry with an unsupported method still reports
  // kZipResultPassword.
  if (entry.m_flags & kFlagEncrypted) return kZipResultPassword;
  if (entry.m_method != kMethodStored && entry.m_method != kMethodDeflated) return kZipResultFlate;
  return kZipResultOk;
}

ZipResult ReadZipEntryData(ZipInput& input, const ZipEntryData& entry, unsigned char* readBuffer,
                           unsigned char* inflateBuffer, const ZipDataSink& sink) {
  if (const ZipResult readable = CheckZipEntryReadable(entry); readable != kZipResultOk) {
    return readable;
  }
  CheckedOutput output(entry, sink);
  if (entry.m_method == kMethodStored) return CopyStored(input, entry, readBuffer, output);
  return Inflate(input, entry, readBuffer, inflateBuffer, output);
}

ZipResult ReadZipEntryToMemory(ZipInput& input, const ZipEntryData& entry,
                               unsigned char* readBuffer, unsigned char* inflateBuffer,
                               std::string& data) {
  data.clear();
  if (const ZipResult readable = CheckZipEntryReadable(entry); readable != kZipResultOk) {
    return readable;
  }
  // The declared size alone could ask for 4 GiB from a tiny archive: reserve
  // only what the stored bytes can produce, and grow beyond that as data comes.
  const uint64_t bound = ZipEntryDataBound(entry, input.Size());
  if (bound > data.max_size()) return kZipResultAllocate;
  try {
    data.reserve(static_cast<size_t>(bound));
  } catch (const std::exception&) {
    return kZipResultAllocate;
  }
  // The sink can only answer false, which comes back as kZipResultWrite; this flag lets the result
  // name the real cause. On failure data keeps whatever was appended before it.
  bool outOfMemory = false;
  const ZipResult result = ReadZipEntryData(
      input, entry, readBuffer, inflateBuffer,
      [&data, &outOfMemory](const unsigned char* bytes, size_t size) {
        try {
          data.append(reinterpret_cast<const char*>(bytes), size);
          return true;
        } catch (const std::exception&) {
          outOfMemory = true;
          return false;
        }
      });
  return outOfMemory ? kZipResultAllocate : result;
}

}  // namespace Parsing
