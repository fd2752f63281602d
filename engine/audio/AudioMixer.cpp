/*
 * Keeps the mixer groups in one vector, where a group's id is its index, and works out the gain
 * and filter for a group by walking from it up to Master. Exposed names point at one value of one
 * group, which SetFloat changes. Each real change raises version_, which tells sources to refresh.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// Master's parent of -1 is what ends the walks up the tree.
AudioMixer::AudioMixer() { groups_.push_back(Group{"Master", -1}); }

// A parent must exist already, so its id is lower than the new one and no cycle can form. With
// asserts off, an unknown parent becomes Master.
MixerGroupId AudioMixer::CreateGroup(std::string name, MixerGroupId parent) {
  assert(Valid(parent) && "CreateGroup: the parent group must exist; create parents first");
  if (!Valid(parent)) parent = 0;
  groups_.push_back(Group{std::move(name), parent});
  ++version_;
  return static_cast<MixerGroupId>(groups_.size() - 1);
}

// Among groups of the same name, the one created first is found.
MixerGroupId AudioMixer::FindGroup(std::string_view name) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == name) return static_cast<MixerGroupId>(i);
  return -1;
}

const std::string& AudioMixer::groupName(MixerGroupId g) const { return groups_[Valid(g) ? g : 0].name; }

void AudioMixer::ExposeVolume(std::string name, MixerGroupId group) {
  assert(Valid(group) && "ExposeVolume: unknown group");
  parameters_.push_back(Parameter{std::move(name), Valid(group) ? group : 0, false});
}

void AudioMixer::ExposeLowPass(std::string name, MixerGroupId group) {
  assert(Valid(group) && "ExposeLowPass: unknown group");
  parameters_.push_back(Parameter{std::move(name), Valid(group) ? group : 0, true});
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  const Parameter* p = FindParameter(name);
  if (!p) return false;
  if (!std::isfinite(value)) {
    Log::Warn("Mixer parameter '{}' refused a value that is not finite", name);
    return false;
  }
  Group& g = groups_[p->group];
  float& target = p->lowPass ? g.lowPassHz : g.volumeDb;
  // Setting the value it already has succeeds without raising the version.
  if (target != value) {
    target = value;
    ++version_;
  }
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  const Parameter* p = FindParameter(name);
  if (!p) return false;
  const Group& g = groups_[p->group];
  value = p->lowPass ? g.lowPassHz : g.volumeDb;
  return true;
}

float AudioMixer::DecibelsToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// Falls in a straight line of decibels per octave. 11000 Hz is one octave down and 4000 Hz is
// 2.46, so the level is -15 / 2.46 = -6.1 dB, a gain of about 0.5. The 10 Hz floor keeps the
// logarithm finite.
float AudioMixer::CutoffToGainHF(float cutoffHz) {
  if (!(cutoffHz < kTransparentCutoffHz)) return 1.0f;  // also NaN
  const float octavesDown = std::log2(kTransparentCutoffHz / std::max(cutoffHz, 10.0f));
  const float octavesToMuffled = std::log2(kTransparentCutoffHz / kMuffledCutoffHz);
  const float db = std::max(kMuffledHighBandDb * octavesDown / octavesToMuffled, -60.0f);
  return DecibelsToGain(db);
}

float AudioMixer::GroupGain(MixerGroupId group) const {
  float gain = 1.0f;
  // Multiplying gains adds decibels: -6 dB under a Master at -6 dB gives about 0.25, or -12 dB.
  for (MixerGroupId g = Valid(group) ? group : 0; g >= 0; g = groups_[g].parent) gain *= DecibelsToGain(groups_[g].volumeDb);
  return gain;
}

// Takes the lowest gain on the way up; filters do not add together as levels do.
float AudioMixer::GroupLowPassGainHF(MixerGroupId group) const {
  float hf = 1.0f;
  for (MixerGroupId g = Valid(group) ? group : 0; g >= 0; g = groups_[g].parent)
    hf = std::min(hf, CutoffToGainHF(groups_[g].lowPassHz));
  return hf;
}

}  // namespace engine
