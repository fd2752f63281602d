#pragma once
// Named shader values (floats, vectors, colours, textures) keyed by interned ids, so a draw
// matches uniforms to values without comparing strings.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Colour.h"

namespace engine {

class Texture;

enum class PropertyType : uint8_t { Float, Vector, Texture };

struct ShaderProperty {
  int id = -1;
  PropertyType type = PropertyType::Float;
  glm::vec4 value{0.0f};
  std::shared_ptr<Texture> texture;
};

class PropertyBlock {
 public:
  // Same name, same id, for the life of the process.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }
  void SetFloat(int id, float v) { Slot(id, PropertyType::Float).value = glm::vec4(v, 0.0f, 0.0f, 0.0f); }
  void SetVector(std::string_view name, const glm::vec4& v) { SetVector(PropertyToID(name), v); }
  void SetVector(int id, const glm::vec4& v) { Slot(id, PropertyType::Vector).value = v; }
  void SetColour(std::string_view name, const Colour& c) { SetVector(name, c); }
  void SetColour(int id, const Colour& c) { SetVector(id, c); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { SetTexture(PropertyToID(name), std::move(t)); }
  void SetTexture(int id, std::shared_ptr<Texture> t) { Slot(id, PropertyType::Texture).texture = std::move(t); }

  // Missing values read as 0 / (0,0,0,0) / none.
  float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  float GetFloat(int id) const;
  glm::vec4 GetVector(std::string_view name) const { return GetVector(PropertyToID(name)); }
  glm::vec4 GetVector(int id) const;
  Colour GetColour(std::string_view name) const { return GetVector(name); }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }
  std::shared_ptr<Texture> GetTexture(int id) const;
  bool Has(std::string_view name) const { return Find(PropertyToID(name)) != nullptr; }

  const ShaderProperty* Find(int id) const;
  const std::vector<ShaderProperty>& properties() const { return props_; }
  void Clear() { props_.clear(); }
  // Grows with every write, so the device can skip re-sending unchanged values.
  uint64_t version() const { return version_; }

 private:
  ShaderProperty& Slot(int id, PropertyType type);
  std::vector<ShaderProperty> props_;
  uint64_t version_ = 0;
};

}  // namespace engine
