#pragma once
// A small animator: named bool, float, int and trigger parameters, and bindings that turn
// them into property changes every frame (open blades, spin speed, a bite). Content builds
// the bindings; game code only sets parameters by name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Behaviour {
 public:
  float speed = 1.0f;

  void SetBool(std::string_view name, bool v) { Param(name, Kind::Bool).value = v ? 1.0f : 0.0f; }
  void SetFloat(std::string_view name, float v) { Param(name, Kind::Float).value = v; }
  void SetInteger(std::string_view name, int v) { Param(name, Kind::Int).value = static_cast<float>(v); }
  // Stays set until a binding of that name has seen it for one frame, or ResetTrigger.
  void SetTrigger(std::string_view name) { Param(name, Kind::Trigger).value = 1.0f; }
  void ResetTrigger(std::string_view name) { Param(name, Kind::Trigger).value = 0.0f; }
  bool GetBool(std::string_view name) const { return Get(name) != 0.0f; }
  float GetFloat(std::string_view name) const { return Get(name); }
  int GetInteger(std::string_view name) const { return static_cast<int>(Get(name)); }
  bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }

  // Each frame (late phase) `apply(value, deltaTime × speed)` runs with the parameter's value
  // (bools and triggers as 0 or 1). Bindings ease their own properties from there.
  using Binding = std::function<void(float value, float deltaTime)>;
  void Bind(std::string_view parameter, Binding apply);

  // Runs the bindings once; LateUpdate calls it.
  void Evaluate(float deltaTime);

 protected:
  void LateUpdate() override;

 private:
  enum class Kind : uint8_t { Bool, Float, Int, Trigger };
  struct Parameter {
    std::string name;
    Kind kind;
    float value = 0.0f;
  };
  struct Bound {
    size_t parameter;
    Binding apply;
  };
  // Setting a parameter fixes its kind; a binding only declares it.
  Parameter& Param(std::string_view name, Kind kind, bool declareOnly = false);
  const Parameter* Find(std::string_view name) const;
  float Get(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? p->value : 0.0f;
  }
  std::vector<Parameter> params_;
  std::vector<Bound> bindings_;
};

}  // namespace engine
