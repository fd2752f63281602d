/*
 * A shot has two phases, flight and blast. OnInitialiseWeapon and OnUseWeapon launch it, and it
 * flies with isActive set until a collision, or another weapon that ends it, calls OnExitWeapon,
 * which stops the body, hides the orb and sets blast. Update then hands each frame to Blast, which
 * grows distMax from 0 to 1 and hits what lies within that share of kBlastRadius. The shield found
 * in OnExitWeapon decides which crack picture is stamped and which objects are spared.
 */
#include "game/weapons/AntiMatter.h"

#include <algorithm>
#include <cmath>

#include "game/foundation/DamageReceivers.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Poolable.h"
#include "game/voxel/CollisionController.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

void AntiMatter::Awake() {
  Weapon::Awake();
  _col = GetComponent<engine::Collider2D>();
  if (!sprite) sprite = GetComponent<engine::Renderer>();
  // Launched from beyond the view, it must fly in through the border.
  WeaponWorld::Get().IgnoreBorderCollisions(sceneObject());
}

void AntiMatter::OnInitialiseWeapon(const RaycastHit& hit) {
  Target = glm::vec2(hit.point);
  // Has to start true, because OnExitWeapon only ever turns it false; a shield left in place would
  // likewise stop its search before the first collider.
  outsideShield = true;
  planetaryShield.Reset();
  if (aim.provided) transform().SetPosition(glm::vec3(GetAimPosition(), 0.0f));
}

void AntiMatter::OnUseWeapon() {
  isActive = true;
  AimRotateMove();
  transform().SetPosition(MoveOutsideObstacle(transform().position(), 3.0f));
  if (!Data().instantiatedAudio.empty()) PlaySound(Data().instantiatedAudio, transform().position());
}

void AntiMatter::Update() {
  Weapon::Update();
  if (blast) {
    Blast();
    return;
  }
  if (!isActive) return;
  WeaponWorld& world = WeaponWorld::Get();
  const glm::vec2 v = world.Velocity(sceneObject());
  const float speed = glm::length(v);
  // Keeps the direction and shortens the length: (300, 400) has speed 500, so the factor is 0.6
  // and the result, (180, 240), has speed 300.
  if (speed > maxMagnitude) world.SetVelocity(sceneObject(), v * (maxMagnitude / speed));
  timeToWaitForRemoval -= engine::Time::deltaTime();
  // Out of time in flight it vanishes without a blast.
  if (timeToWaitForRemoval <= 0.0f) {
    isActive = false;
    RemoveWeapon();
  }
}

void AntiMatter::LateUpdate() {
  // OnExitWeapon turns the impact effect along this stored velocity, so it is no longer refreshed
  // once the body has stopped being simulated.
  if (!blast) velocity = WeaponWorld::Get().Velocity(sceneObject());
}

void AntiMatter::OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) {
  if (blast || !isActive) return;
  Weapon::OnWeaponCollisionEnter(other, contactPoint);
  WeaponWorld& world = WeaponWorld::Get();
  // Hull damage and the end of a struck weapon come before the mass test, so they happen even when
  // the shot flies on. A body of equal mass counts as lighter there.
  if (other.GetComponent<Damage::ShipHull>()) ImpactShip(other, glm::vec2(transform().position()));
  if (Weapon* w = Weapon::Get(&other)) w->OnExitWeapon();
  // A lighter body is knocked aside and the shot flies on.
  if (world.HasBody(other) && !(world.Mass(other) > world.Mass(sceneObject()))) return;
  OnExitWeapon();
}

void AntiMatter::OnExitWeapon() {
  if (blast) return;
  const glm::vec3 p = transform().position();
  if (Data().ImpactEffect)
    if (engine::SceneObject* fx = Poolable::TryGetPoolable(*Data().ImpactEffect)) {
      fx->transform().SetPosition(p + glm::vec3(0.0f, 0.0f, 1.0f));
      if (glm::length(velocity) > 0.0f) fx->transform().SetRight(glm::vec3(velocity, 0.0f));
    }
  // Set before the listeners and the shield search run, so a second call returns at the top and
  // the wave starts once.
  blast = true;
  isActive = false;
  if (onWeaponImpactE.HasListeners()) onWeaponImpactE.Raise(p, kBlastRadius);
  if (engine::Renderer* r = sprite.get()) r->SetEnabled(false);
  WeaponWorld& world = WeaponWorld::Get();
  world.SetSimulated(sceneObject(), false);
  if (engine::Collider2D* c = _col.get()) c->SetEnabled(false);
  if (!blastSound.empty()) PlaySound(blastSound, p);

  const CollisionController* dispatch = CollisionController::instance();
  const uint32_t shieldMask = dispatch ? dispatch->planetaryShield : Layers::Mask(Layers::PlanetaryShield);
  auto& buffer = Utilities::PhysicsPool::colliders2D;
  const int n = world.OverlapCircle(glm::vec2(p), kBlastRadius, shieldMask, buffer, &sceneObject());
  for (int i = 0; i < n && !planetaryShield; ++i)
    if (engine::Collider2D* c = buffer[static_cast<size_t>(i)])
      if (c->sceneObject().GetComponent<Damage::PlanetaryShield>()) planetaryShield = &c->sceneObject();
  if (engine::SceneObject* shield = planetaryShield.get()) {
    // A blast exactly 82 units from the centre counts as inside.
    if (glm::length(glm::vec2(p) - glm::vec2(shield->transform().position())) <= kShieldRadius) outsideShield = false;
    ShieldTexture();
  }
}

// Copies the cracks with the shield's disc blacked out. One pixel is one world unit and the
// picture is centred on the blast: at a width of 128, column 0 lies 64 units to its left and
// column 64 right on it.
void AntiMatter::ShieldTexture() {
  engine::SceneObject* shield = planetaryShield.get();
  if (!explosionCracks || !shield) return;
  const VoxelImage& src = *explosionCracks;
  // Made once per blast into a picture the weapon keeps, so a second blast reuses its memory.
  amendedCracks.Resize(src.width, src.height);
  const glm::vec2 at(transform().position());
  const glm::vec2 centre(shield->transform().position());
  const int halfW = src.width / 2, halfH = src.height / 2;
  for (int j = 0; j < src.height; ++j)
    for (int i = 0; i < src.width; ++i) {
      const glm::vec2 world = at + glm::vec2(static_cast<float>(i - halfW), static_cast<float>(j - halfH));
      const bool inside = glm::length(world - centre) <= kShieldRadius;
      amendedCracks.SetPixel(i, j, inside ? glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) : src.GetPixel(i, j));
    }
}

void AntiMatter::DrawShockRing() {
  engine::LineRenderer* ring = shockRing.get();
  if (!ring) return;
  const glm::vec3 p = transform().position();
  // Halfway through, a distMax of 0.5 gives radius 32, width 3.5 and alpha 0.45.
  const float r = distMax * kBlastRadius;
  ring->SetPositionCount(kRingPoints);
  for (int i = 0; i < kRingPoints; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kRingPoints;
    ring->SetPosition(i, glm::vec3(p.x + std::cos(a) * r, p.y + std::sin(a) * r, 0.0f));
  }
  // Bright as it leaves, gone as it reaches its full size.
  const float fade = 1.0f - distMax;
  ring->SetWidth(1.0f + 5.0f * fade);
  engine::Colour c = ring->startColour;
  c.a = 0.9f * fade;
  ring->SetColour(c);
}

// The shield parts the two sides: a blast 100 units from its centre spares an object 60 units from
// that centre and hits one at 90, while a blast at 50 does the reverse.
bool AntiMatter::SkippedByShield(const engine::SceneObject& o) const {
  const engine::SceneObject* shield = planetaryShield.get();
  if (!shield) return false;
  const float d = glm::length(glm::vec2(o.transform().position()) - glm::vec2(shield->transform().position()));
  return outsideShield ? d <= kShieldRadius : d > kShieldRadius;
}

void AntiMatter::Blast() {
  if (distMax >= 1.0f) {
    RemoveWeapon();
    return;
  }
  const float dt = engine::Time::deltaTime();
  // Taken before distMax grows: from 0.5 with a dt of 0.02, distMin becomes 0.25 and distMax 0.51,
  // a ring from 16 to 32.64 units.
  distMin = distMax * 0.5f;
  distMax = std::clamp(distMax + dt * kGrowthPerSecond, 0.0f, 1.0f);
  DrawShockRing();
  // The ring is redrawn every frame, but the query and its damage run on every second one, and the
  // push on every second of those.
  const bool run = delayFrame;
  delayFrame = !delayFrame;
  if (!run) return;
  ++blastPasses_;

  WeaponWorld& world = WeaponWorld::Get();
  const glm::vec3 p = transform().position();
  const glm::vec3 at(p.x, p.y, 0.0f);
  const float outer = distMax * kBlastRadius, inner = distMin * kBlastRadius;
  auto& buffer = Utilities::PhysicsPool::colliders2D;
  const int n = world.OverlapCircle(glm::vec2(p), outer, world.defaultQueryMask, buffer, &sceneObject());
  // Ending the weapons it meets can set off queries of their own.
  found_.CopyFrom(buffer, n);
  const bool shielded = static_cast<bool>(planetaryShield);
  const VoxelImage* stamp = shielded ? &amendedCracks : explosionCracks;
  for (size_t i = 0; i < found_.size(); ++i) {
    engine::SceneObject* o = found_[i];
    if (!o) continue;
    const bool chunk = (o->layer() == Layers::Voxel || o->layer() == Layers::VoxelPiece) && world.IsVoxelChunk(*o);
    // A chunk takes one stamp a pass: with a shield near, the one whose shield disc is blank,
    // which leaves what lies under the shield untouched.
    if (chunk && stamp && !stamp->empty()) world.ObjectImpactTexture(*o, at, outer, inner, *stamp);
    if (SkippedByShield(*o)) continue;
    bool ended = false;
    if (o->CompareTag("Ship") || o->CompareTag("ShipShield") || o->CompareTag("Battleship")) {
      engine::SceneObject* shipObject = o;
      if (o->CompareTag("ShipShield")) {
        engine::Transform* parent = o->transform().parent();
        shipObject = parent ? &parent->sceneObject() : nullptr;
      }
      if (auto* hull = shipObject ? shipObject->GetComponent<Damage::ShipHull>() : nullptr) {
        hull->ImpactShip(glm::vec2(at), dt * kShipDamagePerSecond);
      } else if (Weapon* w = Weapon::Get(o)) {
        w->OnExitWeapon();
        ended = true;
      }
    }
    // The slot is read again because the damage above may have destroyed the object. A pass stands
    // for two frames but has the dt of one, so doubling it gives 500 a second.
    if ((o = found_[i]) && o->layer() == Layers::Obstacle)
      if (auto* obstacle = o->GetComponent<Damage::Obstacle>()) obstacle->DamageObject(dt * 2.0f * kObstacleDamagePerSecond);
    if ((o = found_[i]) && !ended)
      if (Weapon* w = Weapon::Get(o)) w->OnExitWeapon();
    if (addForce && outer > 0.0f && (o = found_[i]) && world.HasBody(*o)) {
      const glm::vec2 com = world.WorldCentreOfMass(*o);
      // The push is the offset times g, so it is nothing at the centre and the edge and strongest
      // halfway: with outer at 32, a body 16 away gets 16 x 0.5 = 8 and one 24 away gets 24 x 0.25
      // = 6, before dt and kPush.
      const float g = std::clamp(1.0f - glm::length(glm::vec2(at) - com) / outer, 0.0f, 1.0f);
      world.AddForce(*o, (com - glm::vec2(at)) * (dt * g * kPush));
    }
  }
  addForce = !addForce;
}

}  // namespace Quillon::Weapons
