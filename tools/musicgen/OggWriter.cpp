/*
 * Encodes one channel of samples in memory, then writes the bytes to the file in one go.
 */
#include "OggWriter.h"

#include <cstdio>
#include <memory>

#include "VorbisEncode.h"

namespace musicgen {

namespace {
constexpr int kSerial = 0x56434d55;

struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int rate, float quality) {
  const std::vector<uint8_t> bytes = vorbisenc::EncodeOggVorbis(samples, 1, rate, quality, kSerial);
  // Checked before fopen, so a failed encode leaves an existing file as it was.
  if (bytes.empty()) return false;
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
  return file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

}  // namespace musicgen
