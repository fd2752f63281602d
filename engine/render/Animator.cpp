/*
 * Keeps named parameters in a list and, once per late update, passes their values to the bound
 * callbacks.
 */
#include "engine/render/Animator.h"

#include "engine/core/Time.h"

namespace engine {

Animator::Parameter& Animator::Param(std::string_view name, Kind kind, bool declareOnly) {
  for (Parameter& p : params_)
    if (p.name == name) {
      if (!declareOnly) p.kind = kind;
      return p;
    }
  // Adding may move the list, so a returned reference holds only until the next new name.
  params_.push_back({std::string(name), kind, 0.0f});
  return params_.back();
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
  for (const Parameter& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::Bind(std::string_view parameter, Binding apply) {
  // Declares the parameter so that a binding made before any Set reads 0.
  Param(parameter, Kind::Float, true);
  // Bindings keep an index, which stays valid when params_ grows and reallocates.
  size_t index = 0;
  while (params_[index].name != parameter) ++index;
  bindings_.push_back({index, std::move(apply)});
}

void Animator::Evaluate(float deltaTime) {
  const float dt = deltaTime * speed;
  for (Bound& b : bindings_) b.apply(params_[b.parameter].value, dt);
  // Cleared after the whole loop, so several bindings on one trigger all see 1.
  for (Parameter& p : params_)
    if (p.kind == Kind::Trigger) p.value = 0.0f;
}

void Animator::LateUpdate() { Evaluate(Time::deltaTime()); }

}  // namespace engine
