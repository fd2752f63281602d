#pragma once
// A shader plus named values. Renderers share one material until code asks for their own
// copy (Renderer::material()); chunks of one planet each edit their copy.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"

namespace engine {

class Material {
 public:
  explicit Material(std::shared_ptr<Shader> shader);
  // A copy has the same shader and values but is edited independently.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader) {
    return std::make_shared<Material>(std::move(shader));
  }
  static std::shared_ptr<Material> Create(std::string_view shaderName) { return Create(Shader::Find(shaderName)); }

  std::string name;
  BlendMode blend = BlendMode::Alpha;

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> s) { shader_ = std::move(s); }

  void SetFloat(std::string_view n, float v) { props_.SetFloat(n, v); }
  void SetInt(std::string_view n, int v) { props_.SetFloat(n, static_cast<float>(v)); }
  void SetVector(std::string_view n, const glm::vec4& v) { props_.SetVector(n, v); }
  void SetColour(std::string_view n, const Colour& c) { props_.SetColour(n, c); }
  void SetTexture(std::string_view n, std::shared_ptr<Texture> t) { props_.SetTexture(n, std::move(t)); }
  float GetFloat(std::string_view n) const { return props_.GetFloat(n); }
  glm::vec4 GetVector(std::string_view n) const { return props_.GetVector(n); }
  Colour GetColour(std::string_view n) const { return props_.GetColour(n); }
  std::shared_ptr<Texture> GetTexture(std::string_view n) const { return props_.GetTexture(n); }
  bool HasProperty(std::string_view n) const { return props_.Has(n); }

  // "_Colour" and "_MainTex".
  Colour colour() const { return props_.Has("_Colour") ? props_.GetColour("_Colour") : colours::white; }
  void SetColour(const Colour& c) { props_.SetColour("_Colour", c); }
  std::shared_ptr<Texture> mainTexture() const { return props_.GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { props_.SetTexture("_MainTex", std::move(t)); }

  const PropertyBlock& properties() const { return props_; }
  // Unique per material; draw sorting keeps equal materials together.
  uint64_t instanceId() const { return instanceId_; }

 private:
  std::shared_ptr<Shader> shader_;
  PropertyBlock props_;
  uint64_t instanceId_ = 0;
};

}  // namespace engine
