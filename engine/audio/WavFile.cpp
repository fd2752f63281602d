/*
 * Converts between RIFF WAVE bytes and interleaved samples. Parse walks the chunks up to the first
 * data chunk, checks the format it gathered on the way, and only then converts each sample to 16
 * bits. The two encoders share Header, which writes the fixed 44 bytes before the samples, and
 * build on the little-endian Put helpers.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine::wav {
namespace {

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void PutU32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void PutTag(std::vector<uint8_t>& v, const char* tag) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(tag[i]));
}

int16_t FromFloat(float f) {
  // NaN passes through clamp unchanged, and lround has no defined result for it.
  if (!(f == f)) return 0;  // NaN
  f = std::clamp(f, -1.0f, 1.0f);
  // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and 0.5 rounds
  // to 16384.
  return static_cast<int16_t>(std::lround(f * 32767.0f));
}

std::vector<uint8_t> Header(uint16_t format, int channels, int frequency, int bytesPerSample, size_t dataBytes) {
  std::vector<uint8_t> v;
  // Room for the samples too, so the encoders append without reallocating.
  v.reserve(44 + dataBytes);
  PutTag(v, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
  PutU32(v, static_cast<uint32_t>(36 + dataBytes));
  PutTag(v, "WAVE");
  PutTag(v, "fmt ");
  PutU32(v, 16);
  PutU16(v, format);
  PutU16(v, static_cast<uint16_t>(channels));
  PutU32(v, static_cast<uint32_t>(frequency));
  // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
  PutU32(v, static_cast<uint32_t>(frequency * channels * bytesPerSample));
  PutU16(v, static_cast<uint16_t>(channels * bytesPerSample));
  PutU16(v, static_cast<uint16_t>(bytesPerSample * 8));
  PutTag(v, "data");
  PutU32(v, static_cast<uint32_t>(dataBytes));
  return v;
}

}  // namespace

bool Parse(std::span<const uint8_t> bytes, Pcm& out, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return false;
  }
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t frequency = 0;
  bool haveFmt = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  // A chunk header takes 8 bytes; requiring them here keeps `available` from wrapping below zero.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const size_t size = ReadU32(chunk + 4);
    const size_t available = bytes.size() - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below end 16 bytes into the chunk body.
      if (size < 16 || size > available) {
        error = "bad fmt chunk";
        return false;
      }
      format = ReadU16(chunk + 8);
      channels = ReadU16(chunk + 10);
      frequency = ReadU32(chunk + 12);
      bits = ReadU16(chunk + 22);
      // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format GUID.
      if (format == 0xFFFE && size >= 26) format = ReadU16(chunk + 32);
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Streaming writers leave the size unset; take what is there.
      data = chunk + 8;
      dataSize = std::min(size, available);
      // The walk ends here, so a fmt chunk counts only if it comes before the data.
      break;
    }
    // Another chunk that overruns the file ends the walk without an error of its own; the checks
    // below decide from what was found.
    if (size > available) break;
    // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    pos += 8 + size + (size & 1);
  }
  if (!haveFmt) {
    error = "no fmt chunk";
    return false;
  }
  if (!data) {
    error = "no data chunk";
    return false;
  }
  if (channels < 1 || channels > 2) {
    error = "only mono and stereo are supported";
    return false;
  }
  if (frequency < 1000 || frequency > 384000) {
    error = "implausible sample rate";
    return false;
  }
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) {
    error = "unsupported sample format";
    return false;
  }
  const size_t bytesPerSample = bits / 8;
  // Rounds down to whole frames: 11 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
  const size_t count = dataSize / bytesPerSample / channels * channels;
  // Every failure returns before this point, so `out` is left untouched on error.
  out.channels = channels;
  out.frequency = static_cast<int>(frequency);
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data + i * bytesPerSample;
    int16_t s = 0;
    if (flt) {
      float f;
      std::memcpy(&f, p, 4);
      s = FromFloat(f);
    } else if (bits == 8) {
      // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      s = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    } else {
      // Keep the top 16 bits of wider samples.
      s = static_cast<int16_t>(ReadU16(p + bytesPerSample - 2));
    }
    out.samples[i] = s;
  }
  return true;
}

std::vector<uint8_t> Encode16(std::span<const int16_t> samples, int channels, int frequency) {
  std::vector<uint8_t> v = Header(1, channels, frequency, 2, samples.size() * 2);
  for (int16_t s : samples) PutU16(v, static_cast<uint16_t>(s));
  return v;
}

std::vector<uint8_t> EncodeFloat(std::span<const float> samples, int channels, int frequency) {
  std::vector<uint8_t> v = Header(3, channels, frequency, 4, samples.size() * 4);
  for (float f : samples) {
    uint32_t u;
    // Copies the bit pattern, so values beyond ±1 and NaN are stored as they are, unlike in
    // FromFloat.
    std::memcpy(&u, &f, 4);
    PutU32(v, u);
  }
  return v;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace engine::wav
