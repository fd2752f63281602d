// The clip decoder, the way the game loads sounds: Ogg Vorbis streams and WAVE files from
// the same bytes. A bad stream gives no clip; a clip is mono or stereo with whole frames.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every rejected input is logged; at fuzzing speed that is all the fuzzer would do.
  engine::Log::Get().set_level(spdlog::level::off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto clip = engine::AudioClip::Decode("fuzz", std::span<const std::uint8_t>(data, size));
  if (!clip) return 0;
  VC_FUZZ_CHECK(clip->channels() == 1 || clip->channels() == 2);
  VC_FUZZ_CHECK(clip->frequency() > 0);
  VC_FUZZ_CHECK(clip->samples().size() % static_cast<std::size_t>(clip->channels()) == 0);
  return 0;
}
