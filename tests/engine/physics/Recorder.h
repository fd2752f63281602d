/*
 * Turns contact hooks into lines of the form self:event:other, so a test can compare a whole
 * sequence at once. Collision hooks pass through Record, which also keeps the latest contact
 * figures; trigger hooks go straight to Write and leave those figures alone.
 */
#pragma once
// A component that writes every contact hook it receives into a shared log.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"

namespace physics_test {

class ContactRecorder : public engine::Behaviour {
 public:
  // Not owned: it must outlive the component's hooks. Null turns logging off.
  std::vector<std::string>* log = nullptr;
  // Runs after the enter line and figures are stored, so the callback can read them.
  std::function<void(const engine::Collision2D&)> onEnter;
  glm::vec2 lastRelativeVelocity{0.0f};
  int lastContactCount = 0;
  glm::vec2 lastNormal{0.0f};

  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    Record("enter", c);
    if (onEnter) onEnter(c);
  }
  void OnCollisionStay2D(const engine::Collision2D& c) override { Record("stay", c); }
  void OnCollisionExit2D(const engine::Collision2D& c) override { Record("exit", c); }
  void OnTriggerEnter2D(engine::Collider2D& o) override { Write("tenter", o); }
  void OnTriggerStay2D(engine::Collider2D& o) override { Write("tstay", o); }
  void OnTriggerExit2D(engine::Collider2D& o) override { Write("texit", o); }

 private:
  void Record(const char* what, const engine::Collision2D& c) {
    lastRelativeVelocity = c.relativeVelocity;
    lastContactCount = c.contactCount();
    // Without contact points the previous normal stays.
    if (c.contactCount() > 0) lastNormal = c.GetContact(0).normal;
    Write(what, *c.collider);
  }
  void Write(const char* what, engine::Collider2D& other) {
    if (log) log->push_back(name() + ":" + what + ":" + other.name());
  }
};

}  // namespace physics_test
