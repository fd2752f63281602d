/*
 * Scatters fragments from the centre of their parent and tracks them in a static list. Awake adds
 * each one and OnDestroy takes it out, so the list can be used to clear or count them across
 * scenarios.
 */
#include "game/playarea/AsteroidShatter.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody2D.h"

void AsteroidShatter::Awake() {
  _asteriodShatterList.emplace_back(this);
  engine::Transform* burst = transform().parent();
  if (!burst) return;
  // Read before detaching, because the parent is the only source of the centre.
  const glm::vec3 centre = burst->position();
  transform().SetParent(nullptr, true);
  glm::vec2 away = glm::vec2(transform().position() - centre);
  const float len = std::sqrt(away.x * away.x + away.y * away.y);
  // A fragment sitting on the centre has no direction, and dividing by its length would fail, so a
  // random vector is used.
  away = len > 1e-4f ? away / len : engine::Random::insideUnitCircle();
  if (auto* rb = GetComponent<engine::Rigidbody2D>()) {
    rb->SetVelocity(away * engine::Random::Range(minScatterSpeed, maxScatterSpeed));
    rb->SetAngularVelocity(engine::Random::Range(-90.0f, 90.0f));
  }
}

void AsteroidShatter::OnDestroy() {
  auto& list = _asteriodShatterList;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const engine::Ref<AsteroidShatter>& r) {
               return !r || r.get() == this;
             }),
             list.end());
}

void AsteroidShatter::DestroyAsteroidShatters() {
  // Taken out first: destroying runs hooks that edit the list.
  std::vector<engine::Ref<AsteroidShatter>> list;
  list.swap(_asteriodShatterList);
  for (const engine::Ref<AsteroidShatter>& s : list)
    if (s) engine::Destroy(&s->sceneObject());
}

size_t AsteroidShatter::LiveCount() {
  return static_cast<size_t>(std::count_if(_asteriodShatterList.begin(), _asteriodShatterList.end(),
                                           [](const engine::Ref<AsteroidShatter>& r) {
                                             // Destruction is deferred, so a fragment may still be
                                             // listed after it was marked; those are not counted.
                                             return r && !r->sceneObject().pendingDestroy();
                                           }));
}
