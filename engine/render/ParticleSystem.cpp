/*
 * Simulates particles on the CPU and draws each as a quad facing the camera. Update and Simulate
 * both lead to Step, which emits new particles, then moves, collides and ages all of them, then
 * sends collision messages, and finally finishes the system once emission has ended and no
 * particle is left. Two flags carry the state: playing_ lasts until Finish, while emitting_ only
 * says whether Step creates particles. The hits in events_ belong to the latest step, and the
 * collision query is shared by all systems.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// A soft round dot, the look of a particle without a texture of its own.
const std::shared_ptr<Texture2D>& DefaultParticleTexture() {
  static const std::shared_ptr<Texture2D> t = [] {
    constexpr int n = 32;
    auto tex = Texture2D::Create(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Samples at pixel centres, so the 32 columns run evenly from -0.96875 to 0.96875 and the
        // dot is symmetric.
        const float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
        const float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
        const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        // The smoothstep curve eases the fade at both ends: a = 0.5 stays 0.5, while 0.25 drops to
        // about 0.16.
        tex->SetPixel(x, y, Colour(1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a)));
      }
    tex->name = "Default-Particle";
    return tex;
  }();
  return t;
}
}  // namespace

std::shared_ptr<Material> ParticleSystem::DefaultMaterial() const {
  static const std::shared_ptr<Material> m = [] {
    auto mat = Material::Create("particle");
    mat->name = "Particles-Default";
    mat->SetMainTexture(DefaultParticleTexture());
    return mat;
  }();
  return m;
}

float ParticleSystem::Random01() {
  // Seeded on first use. A xorshift generator stuck at 0 would return 0 forever, so the low bit is
  // forced on for the seed derived from the id.
  if (rng_ == 0) rng_ = randomSeed ? randomSeed : (sceneObject().id().index * 2654435761u) | 1u;
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The upper 24 bits fit a float exactly, so dividing by 2^24 gives a value from 0 up to but not
  // including 1.
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

// Room for every particle from the start: a muzzle flash first played in a fight would
// otherwise take it then.
void ParticleSystem::Awake() { particles_.reserve(static_cast<size_t>(std::max(main.maxParticles, 0))); }

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (main.playOnAwake) Play();
}

void ParticleSystem::Play() {
  if (playing_ && emitting_) return;
  // If the system still plays out its last particles, emission resumes with the clock and burst
  // position kept; only a finished system starts from zero.
  if (!playing_) {
    elapsed_ = 0.0f;
    emitAccumulator_ = 0.0f;
    nextBurst_ = 0;
  }
  // maxParticles may have been raised since Awake.
  particles_.reserve(static_cast<size_t>(std::max(main.maxParticles, 0)));
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::Stop(ParticleStopBehaviour behaviour) {
  emitting_ = false;
  if (behaviour == ParticleStopBehaviour::StopEmittingAndClear) particles_.clear();
  // With particles still alive, finishing is left to Step.
  if (playing_ && particles_.empty()) Finish();
}

// Does not finish the system by itself: if emission has already ended, the next Step finds no
// particles and does that.
void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::Simulate(float seconds) {
  // Sub-steps keep collisions and bursts close to what frames would give.
  const float step = 1.0f / 60.0f;
  // 0.04 seconds runs as two steps of 1/60 and one of about 0.0067. Each step clears the hits of
  // the one before, and simulationSpeed is not applied here.
  while (seconds > 0.0f) {
    const float dt = std::min(seconds, step);
    Step(dt);
    seconds -= dt;
  }
}

void ParticleSystem::Update() { Step(Time::deltaTime() * main.simulationSpeed); }

void ParticleSystem::Spawn(int count) {
  const Transform& t = transform();
  const bool world = main.simulationSpace == ParticleSimulationSpace::World;
  const float baseAngle = t.angle2D() * kPi / 180.0f;
  // Particles beyond maxParticles are dropped, not saved for later.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < main.maxParticles; ++i) {
    float a;
    // Centred on the transform's right: an angle of 25 spreads from -12.5 to 12.5 degrees.
    if (shape.shape == ParticleShape::Cone)
      a = (Random01() - 0.5f) * shape.angle * kPi / 180.0f;
    else
      a = Random01() * shape.arc * kPi / 180.0f;
    // Local directions are relative to the transform; world ones add its rotation.
    const glm::vec3 localDir(std::cos(a), std::sin(a), 0.0f);
    const glm::vec3 dir = world ? glm::vec3(std::cos(a + baseAngle), std::sin(a + baseAngle), 0.0f) : localDir;
    // Circle particles start at a random distance up to the radius; cone particles start at the
    // centre.
    const glm::vec3 offset = dir * (shape.radius * (shape.shape == ParticleShape::Circle ? Random01() : 0.0f));
    Particle p;
    p.position = world ? t.position() + offset : offset;
    auto vary = [this](float value, float randomness) {
      // Only lowers the value: 5 with randomness 0.4 lands between 3 and 5. At zero randomness no
      // random number is drawn.
      return randomness > 0.0f ? value * (1.0f - std::clamp(randomness, 0.0f, 1.0f) * Random01()) : value;
    };
    p.velocity = dir * vary(main.startSpeed, main.startSpeedRandomness);
    p.age = 0.0f;
    // The lower limit keeps Step from dividing by zero when it computes age over lifetime.
    p.lifetime = std::max(vary(main.startLifetime, main.startLifetimeRandomness), 1e-4f);
    p.sizeScale = main.startSizeRandomness > 0.0f ? vary(1.0f, main.startSizeRandomness) : 1.0f;
    p.size = main.startSize * p.sizeScale;
    p.colour = main.startColour;
    particles_.push_back(p);
  }
}

void ParticleSystem::Step(float dt) {
  // Comes before the early return, so an idle system does not keep reporting old hits.
  events_.clear();
  if (!playing_ && particles_.empty()) return;
  if (dt < 0.0f) dt = 0.0f;
  if (emitting_) {
    const float before = elapsed_;
    elapsed_ += dt;
    const float active = elapsed_ - main.startDelay;
    if (active > 0.0f) {
      // Without looping, only the part of the step inside the emission window counts. With no
      // delay and a duration of 1, a step from 0.99 to 1.01 emits for 0.01 seconds.
      const float span = main.loop ? dt : std::max(0.0f, std::min(elapsed_, main.startDelay + main.duration) -
                                                            std::max(before, main.startDelay));
      if (emission.enabled) {
        // The fraction carries over between steps: a rate of 10 at 60 steps a second adds about
        // 0.167 each time, so roughly every sixth step spawns a particle.
        emitAccumulator_ += emission.rateOverTime * span;
        const int n = static_cast<int>(emitAccumulator_);
        emitAccumulator_ -= static_cast<float>(n);
        Spawn(n);
        // Bursts fire once per cycle when the cycle time passes their time.
        const float cycle = main.loop && main.duration > 0.0f ? std::fmod(active, main.duration) : active;
        // A cycle time shorter than this step means the loop has just wrapped, so the bursts are
        // armed again. With a duration of 5, an active time of 5.01 gives a cycle of 0.01.
        if (main.loop && nextBurst_ >= emission.bursts.size() && cycle < dt) nextBurst_ = 0;
        // Bursts are taken in list order and a later one waits for those before it, so the list
        // has to be sorted by time.
        while (nextBurst_ < emission.bursts.size() && emission.bursts[nextBurst_].time <= cycle) {
          Spawn(emission.bursts[nextBurst_].count);
          ++nextBurst_;
        }
      }
      if (!main.loop && active >= main.duration) emitting_ = false;
    }
  }

  const Transform& t = transform();
  const bool world = main.simulationSpace == ParticleSimulationSpace::World;
  const bool collide = collision.enabled && query_;
  const glm::vec3 gravity(0.0f, -9.81f * main.gravityModifier, 0.0f);
  // Survivors are moved down over the dead in the same pass, keeping their order. live never
  // passes i, so no unread particle is overwritten.
  size_t live = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    const glm::vec3 from = p.position;
    p.position += p.velocity * dt;
    if (collide) {
      // The query works in world space, so local particles are converted for it.
      const glm::vec3 wFrom = world ? from : t.TransformPoint(from);
      const glm::vec3 wTo = world ? p.position : t.TransformPoint(p.position);
      ParticleCollisionHit hit;
      const float radius = p.size * 0.5f * collision.radiusScale;
      if (query_(glm::vec2(wFrom), glm::vec2(wTo), radius, collision.collidesWith, hit) && hit.object) {
        ParticleCollisionEvent e;
        e.intersection = glm::vec3(hit.point, wTo.z);
        e.normal = glm::vec3(hit.normal, 0.0f);
        e.velocity = world ? p.velocity : t.TransformDirection(p.velocity);
        e.collider = Ref<Component>(hit.collider);
        e.object = Ref<SceneObject>(hit.object);
        events_.push_back(e);
        // A loss of 0.25 on a lifetime of 4 adds one second of age; a loss of 1 ends the particle
        // in this step.
        p.age += collision.lifetimeLoss * p.lifetime;
        const glm::vec3 n = e.normal;
        // Mirrors the velocity about the normal, then scales it: (3,-4) against (0,1) becomes
        // (3,4), and a bounce of 0.5 leaves (1.5,2).
        p.velocity = (p.velocity - 2.0f * glm::dot(p.velocity, n) * n) * collision.bounce;
        if (p.age >= p.lifetime) continue;
      }
    }
    const float life = p.age / p.lifetime;
    p.colour = colourOverLifetime.enabled ? main.startColour * glm::mix(colourOverLifetime.start, colourOverLifetime.end, life)
                                          : main.startColour;
    // Computed from the start size each time; scaling the current size would compound from step to
    // step.
    p.size = main.startSize * p.sizeScale * (sizeOverLifetime.enabled ? glm::mix(sizeOverLifetime.start, sizeOverLifetime.end, life) : 1.0f);
    particles_[live++] = p;
  }
  particles_.resize(live);

  // Runs after the particle loop and the resize, so a hook that emits or clears particles does not
  // disturb the iteration.
  if (!events_.empty() && collision.sendCollisionMessages) DispatchCollisions();
  if (playing_ && !emitting_ && particles_.empty()) Finish();
}

void ParticleSystem::DispatchCollisions() {
  hitObjects_.clear();
  // An object hit by several particles is listed once and gets one message per step; the single
  // hits stay in events_.
  for (const ParticleCollisionEvent& e : events_)
    if (e.object && std::find(hitObjects_.begin(), hitObjects_.end(), e.object) == hitObjects_.end())
      hitObjects_.push_back(e.object);
  const Ref<SceneObject> self(&sceneObject());
  // Hooks may destroy either side; everything is re-checked through handles.
  for (const Ref<SceneObject>& target : hitObjects_) {
    // Side 0 tells the hit object about this one, side 1 the other way round.
    for (int side = 0; side < 2; ++side) {
      SceneObject* receiver = side == 0 ? target.get() : self.get();
      SceneObject* other = side == 0 ? self.get() : target.get();
      if (!receiver || !other) continue;
      refScratch_.clear();
      for (size_t i = 0; i < receiver->componentCount(); ++i) refScratch_.emplace_back(receiver->componentAt(i));
      for (const Ref<Component>& r : refScratch_) {
        Component* c = r.get();
        SceneObject* o = side == 0 ? self.get() : target.get();
        if (c && o && c->isActiveAndEnabled()) c->OnParticleCollision(*o);
      }
    }
  }
}

void ParticleSystem::Finish() {
  // The flags drop before the stop action, so a callback that calls Play starts a fresh run.
  playing_ = false;
  emitting_ = false;
  switch (main.stopAction) {
    case ParticleStopAction::None: break;
    case ParticleStopAction::Disable: sceneObject().SetActive(false); break;
    case ParticleStopAction::Destroy: Engine::Destroy(&sceneObject()); break;
    case ParticleStopAction::Callback: {
      SceneObject& o = sceneObject();
      refScratch_.clear();
      for (size_t i = 0; i < o.componentCount(); ++i) refScratch_.emplace_back(o.componentAt(i));
      for (const Ref<Component>& r : refScratch_)
        if (Component* c = r.get()) c->OnParticleSystemStopped();
      break;
    }
  }
}

bool ParticleSystem::StoppedOn(SceneObject& object) {
  const ParticleSystem* ps = object.GetComponent<ParticleSystem>();
  return ps && !ps->isPlaying();
}

int ParticleSystem::GetCollisionEvents(const SceneObject& other, std::vector<ParticleCollisionEvent>& out) const {
  int n = 0;
  for (const ParticleCollisionEvent& e : events_)
    if (e.object.get() == &other) out.push_back(e), ++n;
  return n;
}

void ParticleSystem::Collect(const Camera& camera, DrawList& out) {
  if (particles_.empty()) return;
  Material* m = drawMaterial();
  // The default dot is passed only when the material has no main texture.
  Texture* tex = m->mainTexture() ? nullptr : DefaultParticleTexture().get();
  const bool world = main.simulationSpace == ParticleSimulationSpace::World;
  const Transform& t = transform();
  const Transform& ct = camera.transform();
  const glm::vec3 right = ct.right(), up = ct.up();
  Vertex* v = out.AddQuads(m, tex, static_cast<uint32_t>(particles_.size()), sortingOrder, camera.DepthOf(t.position()));
  // World particles ignore the transform's scale. Local ones take its x scale for both sides, so
  // the quads stay square.
  const float scale = world ? 1.0f : t.lossyScale().x;
  for (const Particle& p : particles_) {
    const glm::vec3 c = world ? p.position : t.TransformPoint(p.position);
    const float h = p.size * 0.5f * scale;
    const glm::vec3 r = right * h, u = up * h;
    // Corners run from lower left round to upper left, matching the UVs. Four vertices per
    // particle use up exactly the quads requested above.
    v[0] = {c - r - u, {0.0f, 0.0f}, p.colour};
    v[1] = {c + r - u, {1.0f, 0.0f}, p.colour};
    v[2] = {c + r + u, {1.0f, 1.0f}, p.colour};
    v[3] = {c - r + u, {0.0f, 1.0f}, p.colour};
    v += 4;
  }
}

}  // namespace engine
