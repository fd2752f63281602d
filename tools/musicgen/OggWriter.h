#pragma once
// Mono float samples to an Ogg Vorbis file. The stream's serial number is fixed, so the same
// samples give the same bytes on every run.
#include <string>
#include <vector>

namespace musicgen {

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int rate, float quality);

}  // namespace musicgen
