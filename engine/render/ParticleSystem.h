#pragma once
// A CPU particle system: emission over time and in bursts, start lifetime, speed, size and
// colour, colour and size over life, no gravity unless asked. It simulates in the per-frame
// phase with game time and draws camera-facing quads.
//
// Stopping: a system that stops emitting (Stop, or the end of a non-looping duration) stays
// "playing" until its last particle dies; then stopAction runs. Callback calls
// OnParticleSystemStopped on every component of this object.
//
// Collisions are optional and pluggable so that rendering does not depend on physics: the
// game installs a query (ParticleSystem::SetCollisionQuery) that casts a particle's step
// against the 2D world. On a hit, OnParticleCollision(other) runs on the components of the
// hit object (other = this system's object) and on this object's components (other = the
// hit object); GetCollisionEvents gives the intersection points of this frame's hits.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class SceneObject;

enum class ParticleStopAction : uint8_t { None, Disable, Destroy, Callback };
enum class ParticleSimulationSpace : uint8_t { Local, World };
enum class ParticleStopBehaviour : uint8_t { StopEmitting, StopEmittingAndClear };
enum class ParticleShape : uint8_t { Circle, Cone };

struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
};

struct ParticleCollisionEvent {
  glm::vec3 intersection{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 velocity{0.0f};
  Ref<Component> collider;  // the collider hit, when the query reports one
  Ref<SceneObject> object;
};

// What the collision query reports for one particle step.
struct ParticleCollisionHit {
  SceneObject* object = nullptr;
  Component* collider = nullptr;
  glm::vec2 point{0.0f};
  glm::vec2 normal{0.0f};
};
// Casts from `from` to `to` with a circle of `radius` against colliders on `layerMask`;
// true with `hit` filled when something is touched.
using ParticleCollisionQuery =
    std::function<bool(glm::vec2 from, glm::vec2 to, float radius, uint32_t layerMask, ParticleCollisionHit& hit)>;

class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Colour startColour = colours::white;
    // Fractions (0..1) by which each particle's start value is randomly lowered, for variety.
    float startLifetimeRandomness = 0.0f;
    float startSpeedRandomness = 0.0f;
    float startSizeRandomness = 0.0f;
    int maxParticles = 1000;
    bool playOnAwake = true;
    float gravityModifier = 0.0f;  // times -9.81 along world y
    float simulationSpeed = 1.0f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;
  } main;
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
  } emission;
  struct ShapeModule {
    ParticleShape shape = ParticleShape::Circle;
    float radius = 0.0f;  // particles start this far from the centre
    float arc = 360.0f;   // circle: degrees of directions, from the transform's right
    float angle = 25.0f;  // cone: spread in degrees around the transform's right
  } shape;
  struct ColourOverLifetime {
    bool enabled = false;
    Colour start = colours::white;
    Colour end{1.0f, 1.0f, 1.0f, 0.0f};
  } colourOverLifetime;
  struct SizeOverLifetime {
    bool enabled = false;
    float start = 1.0f;
    float end = 0.0f;
  } sizeOverLifetime;
  struct CollisionModule {
    bool enabled = false;
    uint32_t collidesWith = 0xffffffffu;
    float radiusScale = 1.0f;  // of half the particle size
    float lifetimeLoss = 1.0f;  // fraction of the start lifetime lost per hit (1: dies)
    float bounce = 0.0f;
    bool sendCollisionMessages = true;
  } collision;
  uint32_t randomSeed = 0;  // 0: derived from the object id

  void Play();
  void Stop(ParticleStopBehaviour behaviour = ParticleStopBehaviour::StopEmitting);
  void Clear();
  // Emits `count` particles at once, playing or not.
  void Emit(int count);
  // Advances by `seconds` of simulation now (tests, pre-warm).
  void Simulate(float seconds);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return elapsed_; }

  // This frame's hits on `other`, appended to `out`; returns how many.
  int GetCollisionEvents(const SceneObject& other, std::vector<ParticleCollisionEvent>& out) const;
  static void SetCollisionQuery(ParticleCollisionQuery query) { query_ = std::move(query); }
  // True when `object` has a particle system and it is not playing (pools take such effects back).
  static bool StoppedOn(SceneObject& object);

  void Collect(const Camera& camera, DrawList& out) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  std::shared_ptr<Material> DefaultMaterial() const override;

 private:
  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
    float sizeScale;
    Colour colour;
  };
  void Step(float dt);
  void Spawn(int count);
  void Finish();
  void DispatchCollisions();
  float Random01();

  static inline ParticleCollisionQuery query_;
  std::vector<Particle> particles_;
  std::vector<ParticleCollisionEvent> events_;
  std::vector<Ref<SceneObject>> hitObjects_;
  std::vector<Component*> scratch_;
  std::vector<Ref<Component>> refScratch_;
  float elapsed_ = 0.0f;
  float emitAccumulator_ = 0.0f;
  size_t nextBurst_ = 0;
  uint32_t rng_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
};

}  // namespace engine
