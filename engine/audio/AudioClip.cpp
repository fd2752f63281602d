/*
 * Turns sound data into AudioClip objects. LoadFile reads a file and hands its bytes to Decode,
 * which picks the Ogg or the WAV decoder and passes the samples on to FromSamples, where the clip
 * is constructed. A failure on the way is logged and comes back as a null pointer. When a clip
 * dies, its serial goes to AudioDevice::ForgetClip, so that devices can delete the buffers they
 * made from it.
 */
#include "engine/audio/AudioClip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavFile.h"
#include "engine/codec/FileRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Atomic, so clips made on different threads still get different serials.
std::atomic<uint64_t> nextSerial{1};

struct MemoryReader {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

// The position stays within the bytes, because a read is cut to what is left and SeekCb refuses
// anything outside; the subtraction therefore cannot wrap. At the end this returns 0, which
// vorbisfile takes as end of stream.
size_t ReadCb(void* ptr, size_t size, size_t n, void* src) {
  auto* r = static_cast<MemoryReader*>(src);
  if (size == 0) return 0;
  const size_t want = size * n;
  const size_t have = std::min(want, r->bytes.size() - r->pos);
  std::memcpy(ptr, r->bytes.data() + r->pos, have);
  r->pos += have;
  return have / size;
}
// The end itself is a valid position: vorbisfile seeks there and asks TellCb for the stream's
// length.
int SeekCb(void* src, ogg_int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->pos)
                                                                 : static_cast<ogg_int64_t>(r->bytes.size());
  ogg_int64_t p = base + offset;
  if (p < 0 || p > static_cast<ogg_int64_t>(r->bytes.size())) return -1;
  r->pos = static_cast<size_t>(p);
  return 0;
}
long TellCb(void* src) { return static_cast<long>(static_cast<MemoryReader*>(src)->pos); }

// Long Ogg music is capped so a corrupt length cannot exhaust memory: ten minutes of stereo.
constexpr size_t kMaxOggSamples = size_t{48000} * 2 * 600;

bool DecodeOgg(std::span<const uint8_t> bytes, wav::Pcm& out, std::string& error) {
  MemoryReader reader{bytes, 0};
  OggVorbis_File vf;
  // There is no close callback, because the reader only borrows the bytes.
  ov_callbacks cb{ReadCb, SeekCb, nullptr, TellCb};
  if (ov_open_callbacks(&reader, &vf, nullptr, 0, cb) != 0) {
    error = "not an Ogg Vorbis stream";
    return false;
  }
  vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->channels < 1 || info->channels > 2) {
    ov_clear(&vf);
    error = "only mono and stereo Ogg Vorbis are supported";
    return false;
  }
  // The info belongs to vf, so its values are copied out before ov_clear frees it.
  out.channels = info->channels;
  out.frequency = static_cast<int>(info->rate);
  out.samples.clear();
  char buffer[8192];
  int section = 0;
  for (;;) {
    // Asks for little-endian, 16-bit, signed samples. The result is a byte count, so 4096 bytes
    // are 2048 samples.
    long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (n == 0) break;
    if (n < 0) {
      // A hole is a gap that decoding can carry on after; other errors give up the whole clip.
      if (n == OV_HOLE) continue;
      ov_clear(&vf);
      error = "corrupt Ogg Vorbis data";
      return false;
    }
    const size_t count = static_cast<size_t>(n) / 2;
    // Checked before the vector grows. A stream over the cap is cut short and kept, not refused.
    if (out.samples.size() + count > kMaxOggSamples) break;
    const size_t at = out.samples.size();
    out.samples.resize(at + count);
    std::memcpy(out.samples.data() + at, buffer, count * 2);
  }
  ov_clear(&vf);
  out.samples.resize(out.samples.size() / static_cast<size_t>(out.channels) * static_cast<size_t>(out.channels));
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency),
      serial_(nextSerial++) {}

AudioClip::~AudioClip() { AudioDevice::ForgetClip(serial_); }

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                  int frequency) {
  if (channels < 1 || channels > 2 || frequency <= 0) {
    Log::Error("Audio clip '{}' has {} channels at {} Hz; expected mono or stereo", name, channels, frequency);
    return nullptr;
  }
  // Drops a trailing partial frame, so frames() comes out whole: 7 stereo samples become 7 / 2 * 2
  // = 6.
  samples.resize(samples.size() / static_cast<size_t>(channels) * static_cast<size_t>(channels));
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const uint8_t> bytes) {
  wav::Pcm pcm;
  std::string error;
  bool ok = false;
  // The size test keeps memcmp inside very short input. Whatever lacks the Ogg marker goes to the
  // WAV parser.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
    ok = DecodeOgg(bytes, pcm, error);
  else
    ok = wav::Parse(bytes, pcm, error);
  if (!ok) {
    Log::Error("Failed to decode audio clip '{}': {}", name, error);
    return nullptr;
  }
  return FromSamples(std::move(name), std::move(pcm.samples), pcm.channels, pcm.frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
  auto file = codec::ReadFileBytes(path, codec::kMaxMediaFileBytes);
  if (!file) {
    Log::Error("Failed to open audio clip {}", file.Error());
    return nullptr;
  }
  std::vector<uint8_t> bytes = std::move(file).Value();
  std::string name = path;
  // The folder goes first, so a dot in a folder name does no harm: "sfx.v2/boom.ogg" becomes
  // "boom".
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  return Decode(std::move(name), bytes);
}

}  // namespace engine
