/*
 * Compresses and inflates whole buffers through zlib. Both directions loop over the same steps:
 * Feed hands over input when zlib has used up the last piece, zlib runs into a bounded output
 * window, and the bytes produced are counted from what is left of it. After a successful init,
 * each way out must release the stream with its matching End call.
 */
#include "engine/codec/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <new>
#include <string>

namespace engine::codec {
namespace {

// windowBits 15 plus 16 selects the gzip wrapper only (no zlib or raw streams).
constexpr int kGzipWindowBits = 15 + 16;
constexpr std::size_t kChunk = 64 * 1024;

std::string ZlibMessage(const z_stream& stream, int code, const char* what) {
  std::string text = what;
  text += ": ";
  // zlib does not set a message for every failure, so the code's general text stands in.
  text += stream.msg != nullptr ? stream.msg : zError(code);
  return text;
}

// zlib counts in uInt; feed spans larger than that in pieces.
void Feed(z_stream& stream, ByteSpan input, std::size_t& consumed) {
  // `consumed` counts bytes handed to zlib, not bytes it has used, so the input is finished only
  // when avail_in is zero as well.
  if (stream.avail_in != 0 || consumed == input.size()) return;
  const std::size_t piece = std::min<std::size_t>(input.size() - consumed, UINT_MAX);
  stream.next_in = const_cast<Bytef*>(input.data() + consumed);
  stream.avail_in = static_cast<uInt>(piece);
  consumed += piece;
}

}  // namespace

Result<Bytes> GzipCompress(ByteSpan input, int level) {
  if (level < -1 || level > 9) return Fail("gzip: compression level must be -1 to 9");
  z_stream stream{};
  int code = deflateInit2(&stream, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY);
  if (code != Z_OK) return Fail(ZlibMessage(stream, code, "gzip: cannot start compression"));

  Bytes out;
  try {
    // The bound normally lets the output fit without growing; the loop still extends it whenever
    // it is full.
    out.resize(deflateBound(&stream, static_cast<uLong>(input.size())));
  } catch (const std::bad_alloc&) {
    deflateEnd(&stream);
    return Fail("gzip: out of memory");
  }
  std::size_t consumed = 0;
  std::size_t produced = 0;
  do {
    Feed(stream, input, consumed);
    if (produced == out.size()) {
      try {
        out.resize(out.size() + kChunk);
      } catch (const std::bad_alloc&) {
        deflateEnd(&stream);
        return Fail("gzip: out of memory");
      }
    }
    // avail_out is a uInt as well, so a larger buffer is filled over several calls.
    const std::size_t room = std::min<std::size_t>(out.size() - produced, UINT_MAX);
    stream.next_out = out.data() + produced;
    stream.avail_out = static_cast<uInt>(room);
    // Once all input has been used, this stays Z_FINISH on every later pass, as zlib requires.
    // Empty input finishes on the first pass.
    const int flush = (consumed == input.size() && stream.avail_in == 0) ? Z_FINISH : Z_NO_FLUSH;
    code = deflate(&stream, flush);
    produced += room - stream.avail_out;
    // Z_BUF_ERROR only says that this call made no progress; the next pass brings more room or the
    // finish flag.
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
      std::string message = ZlibMessage(stream, code, "gzip: compression failed");
      deflateEnd(&stream);
      return Fail(std::move(message));
    }
  } while (code != Z_STREAM_END);
  deflateEnd(&stream);
  out.resize(produced);
  return out;
}

Result<Bytes> GzipDecompress(ByteSpan input, std::size_t maxOutput) {
  // The smallest member has a 10-byte header and an 8-byte trailer.
  if (input.size() < 18) return Fail("gzip: data too short to be a gzip stream");
  if (input[0] != 0x1f || input[1] != 0x8b) return Fail("gzip: not a gzip stream (bad magic bytes)");

  z_stream stream{};
  int code = inflateInit2(&stream, kGzipWindowBits);
  if (code != Z_OK) return Fail(ZlibMessage(stream, code, "gzip: cannot start decompression"));

  Bytes out;
  // The trailer's length field is only a hint (it is mod 2^32 and unchecked until the end),
  // so it sizes the first allocation but never beyond the cap.
  const std::size_t hinted = std::size_t{input[input.size() - 4]} | std::size_t{input[input.size() - 3]} << 8 |
                             std::size_t{input[input.size() - 2]} << 16 | std::size_t{input[input.size() - 1]} << 24;
  try {
    out.reserve(std::min(hinted, maxOutput));
  } catch (const std::bad_alloc&) {
    inflateEnd(&stream);
    return Fail("gzip: out of memory");
  }
  // Inflating into a side buffer lets the size be checked before anything is appended to the
  // result.
  std::array<std::uint8_t, kChunk> chunk;
  std::size_t consumed = 0;
  for (;;) {
    Feed(stream, input, consumed);
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    code = inflate(&stream, Z_NO_FLUSH);
    const std::size_t got = chunk.size() - stream.avail_out;
    if (code == Z_NEED_DICT || code == Z_DATA_ERROR || code == Z_MEM_ERROR || code == Z_STREAM_ERROR) {
      // Z_NEED_DICT is not an error code in zlib, so it is reported as a data error.
      std::string message = ZlibMessage(stream, code == Z_NEED_DICT ? Z_DATA_ERROR : code, "gzip: corrupt data");
      inflateEnd(&stream);
      return Fail(std::move(message));
    }
    // Compares against the room left, which cannot overflow as a sum could: with a limit of 100
    // and 90 bytes held, 20 more are refused.
    if (got > maxOutput - std::min(maxOutput, out.size())) {
      inflateEnd(&stream);
      return Fail("gzip: decompressed size exceeds the limit of " + std::to_string(maxOutput) + " bytes");
    }
    try {
      out.insert(out.end(), chunk.data(), chunk.data() + got);
    } catch (const std::bad_alloc&) {
      inflateEnd(&stream);
      return Fail("gzip: out of memory");
    }
    // Must come before the truncation test, since the last call may use up the input without
    // producing a byte.
    if (code == Z_STREAM_END) break;
    // No progress with all input handed over means the stream stops before its end.
    if (code == Z_BUF_ERROR || (got == 0 && stream.avail_in == 0 && consumed == input.size())) {
      inflateEnd(&stream);
      return Fail("gzip: truncated data");
    }
  }
  // The bytes left over may sit in zlib's current piece or not have been handed over yet. A second
  // gzip member counts as trailing data too.
  const bool trailing = stream.avail_in != 0 || consumed != input.size();
  inflateEnd(&stream);
  if (trailing) return Fail("gzip: unexpected data after the end of the stream");
  return out;
}

}  // namespace engine::codec
