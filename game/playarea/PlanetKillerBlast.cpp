#include "game/playarea/PlanetKillerBlast.h"

#include "game/audio/AudioController.h"
#include "game/foundation/ScenarioEvents.h"

using Quillon::Audio::AudioController;
using Quillon::Utilities::ScenarioEvents;

void PlanetKillerBlast::OnEnable() { ScenarioEvents::onSceneChangedE.Add(this, &PlanetKillerBlast::RemoveObject); }

void PlanetKillerBlast::OnDisable() {
  ScenarioEvents::onSceneChangedE.RemoveOwner(this);
  // The source hangs under this object: hand it back before it goes down with it.
  RemoveObject();
}

void PlanetKillerBlast::OnDestroy() { RemoveObject(); }

void PlanetKillerBlast::OnSpawn(int mass) {
  const std::string& clip = ClipFor(mass, voxelBlastSmall, voxelBlastLarge);
  if (playing || !AudioController::instanceExists()) return;
  source = AudioController::instance()->CaptureAudioSource(sceneObject(), clip);
  engine::AudioSource* s = source.get();
  if (!s) return;  // no source free: the blast stays silent
  s->loop = false;
  defaulMinDist = s->minDistance;
  defaultMaxDist = s->maxDistance;
  s->minDistance = kBlastMinDistance;
  s->maxDistance = kBlastMaxDistance;
  playing = true;
}

void PlanetKillerBlast::Update() {
  if (!playing) return;
  engine::AudioSource* s = source.get();
  if (!s || !s->isPlaying()) RemoveObject();
}

void PlanetKillerBlast::RemoveObject() {
  playing = false;
  // Only a source still held is given back: a second release would hand back one that the
  // controller may have lent to someone else since.
  engine::AudioSource* s = source.get();
  source.Reset();
  if (!s) return;
  // Taken back without us (the sources are reset at every scenario change): no longer ours.
  if (s->transform().parent() != &transform()) return;
  s->minDistance = defaulMinDist;
  s->maxDistance = defaultMaxDist;
  if (AudioController::instanceExists()) AudioController::instance()->ReleaseAudioSource(s);
}
