#pragma once
// Mixer groups in a tree under "Master". Each group has a level in decibels and a low-pass
// cut-off in hertz; chosen ones are exposed by name ("sfxVol", "sfxLowPass") so game code
// can drive them without knowing the tree. A source's output group decides its final gain and
// filter: the product of the levels up the chain, and the strongest filter on it.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using MixerGroupId = int;  // 0 is "Master"

class AudioMixer {
 public:
  // At or above this cut-off the low-pass is transparent.
  static constexpr float kTransparentCutoffHz = 22000.0f;
  // The level, in decibels, that the high band falls to at 4000 Hz ("clearly muffled").
  static constexpr float kMuffledHighBandDb = -15.0f;
  static constexpr float kMuffledCutoffHz = 4000.0f;

  AudioMixer();

  MixerGroupId CreateGroup(std::string name, MixerGroupId parent = 0);
  MixerGroupId FindGroup(std::string_view name) const;  // -1 when missing
  const std::string& groupName(MixerGroupId g) const;
  size_t groupCount() const { return groups_.size(); }

  void ExposeVolume(std::string name, MixerGroupId group);
  void ExposeLowPass(std::string name, MixerGroupId group);

  // Exposed parameters, by name. False for an unknown name or a value that is not finite
  // (the current value stays).
  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;

  // Effective values for a source sending to `group` (an unknown group counts as Master).
  float GroupGain(MixerGroupId group) const;
  float GroupLowPassGainHF(MixerGroupId group) const;

  // Grows on every change, so sources refresh only when something moved.
  unsigned version() const { return version_; }

  // EFX's low-pass is a high shelf with a fixed reference; this maps a cut-off onto the shelf's
  // high-frequency gain: 1 at 22000 Hz and above, falling by a fixed number of decibels per
  // octave so that 4000 Hz sits at kMuffledHighBandDb.
  static float CutoffToGainHF(float cutoffHz);
  static float DecibelsToGain(float db);

 private:
  struct Group {
    std::string name;
    MixerGroupId parent = -1;
    float volumeDb = 0.0f;
    float lowPassHz = kTransparentCutoffHz;
  };
  struct Parameter {
    std::string name;
    MixerGroupId group = 0;
    bool lowPass = false;
  };
  const Parameter* FindParameter(std::string_view name) const;
  bool Valid(MixerGroupId g) const { return g >= 0 && static_cast<size_t>(g) < groups_.size(); }

  std::vector<Group> groups_;
  std::vector<Parameter> parameters_;
  unsigned version_ = 1;
};

}  // namespace engine
