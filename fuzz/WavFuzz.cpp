// The WAVE reader never reads past its input; what it accepts has whole frames of a
// supported layout, and writing those samples out reads back the same.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::wav::Pcm pcm;
  std::string error;
  if (!engine::wav::Parse(std::span<const std::uint8_t>(data, size), pcm, error)) {
    VC_FUZZ_CHECK(!error.empty());
    return 0;
  }
  VC_FUZZ_CHECK(pcm.channels >= 1 && pcm.frequency > 0);
  VC_FUZZ_CHECK(pcm.samples.size() % static_cast<std::size_t>(pcm.channels) == 0);
  const auto written = engine::wav::Encode16(pcm.samples, pcm.channels, pcm.frequency);
  engine::wav::Pcm back;
  VC_FUZZ_CHECK(engine::wav::Parse(written, back, error));
  VC_FUZZ_CHECK(back.channels == pcm.channels && back.frequency == pcm.frequency);
  VC_FUZZ_CHECK(back.samples == pcm.samples);
  return 0;
}
