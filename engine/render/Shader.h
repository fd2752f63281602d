#pragma once
// Shaders are pairs of GLSL files under assets/shaders/ (NAME.vert, NAME.frag) written in the
// subset shared by GLSL 3.30 core and GLSL ES 3.00; the device puts its own #version line
// (and precision for ES) in front. Attributes: a_Position (0), a_UV (1), a_Colour (2).
// Built-in uniforms: u_ViewProjection, u_Model, u_Time (a float of game seconds, or a vec4 of
// game and unscaled seconds). Every other uniform is looked up by its name among the
// material's properties, then the global values; unset ones read as 0, except "_Colour"
// (white) and textures (a white texel).
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Shader {
 public:
  Shader(std::string name, std::string vertexSource, std::string fragmentSource);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Loads (once) NAME.vert and NAME.frag from the shader folder. A missing file is logged and
  // answered with the "unlit" shader so content mistakes stay visible but harmless.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // Registers a shader made from sources, replacing one of the same name.
  static std::shared_ptr<Shader> Register(std::string name, std::string vertexSource, std::string fragmentSource);
  // Folder holding shaders/; default: $VC_ASSETS, else the source tree's assets folder.
  static void SetAssetRoot(std::string root);
  static const std::string& assetRoot();

  static int PropertyToID(std::string_view name) { return PropertyBlock::PropertyToID(name); }
  static void SetGlobalFloat(std::string_view name, float v) { globals_.SetFloat(name, v); }
  static void SetGlobalVector(std::string_view name, const glm::vec4& v) { globals_.SetVector(name, v); }
  static void SetGlobalColour(std::string_view name, const Colour& c) { globals_.SetColour(name, c); }
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) { globals_.SetTexture(name, std::move(t)); }
  static float GetGlobalFloat(std::string_view name) { return globals_.GetFloat(name); }
  static glm::vec4 GetGlobalVector(std::string_view name) { return globals_.GetVector(name); }
  static Colour GetGlobalColour(std::string_view name) { return globals_.GetColour(name); }
  static const PropertyBlock& globals() { return globals_; }
  static void ClearGlobals() { globals_.Clear(); }

  const std::string& name() const { return name_; }
  const std::string& vertexSource() const { return vertex_; }
  const std::string& fragmentSource() const { return fragment_; }
  // The linked device program; 0 (logged once) when it does not compile.
  ProgramId Gpu();
  bool failed() const { return failed_; }

 private:
  static inline PropertyBlock globals_;
  std::string name_;
  std::string vertex_;
  std::string fragment_;
  GpuHandle<ProgramId> gpu_;
  uint32_t failedGeneration_ = 0;
  bool failed_ = false;
};

}  // namespace engine
