/*
 * Resolves shader names to GLSL source pairs through one process-wide map and turns a pair into a
 * device program on first use. Find answers from the map, else reads two files under the asset
 * root and registers the result, fallback included. Gpu compiles for the current device and
 * remembers both success and failure by device generation, so a replaced device gets a fresh
 * attempt.
 */
#include "engine/render/Shader.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/codec/FileRead.h"
#include "engine/core/Log.h"

#ifndef VC_DEFAULT_ASSETS
#define VC_DEFAULT_ASSETS "assets"
#endif

namespace engine {

namespace {
// std::less<> lets Find look up a string_view without building a std::string.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& registry() {
  static std::map<std::string, std::shared_ptr<Shader>, std::less<>> r;
  return r;
}
std::string& rootPath() {
  // Runs once, at the first use of the root; an empty VC_ASSETS counts as unset.
  static std::string root = [] {
    const char* env = std::getenv("VC_ASSETS");
    return std::string(env && *env ? env : VC_DEFAULT_ASSETS);
  }();
  return root;
}
bool ReadText(const std::string& path, std::string& out) {
  auto text = codec::ReadFileText(path, codec::kMaxDataFileBytes);
  if (!text) {
    Log::Error("Shader source {}", text.Error());
    return false;
  }
  out = std::move(text).Value();
  return true;
}
}  // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : name_(std::move(name)), vertex_(std::move(vertexSource)), fragment_(std::move(fragmentSource)) {}

Shader::~Shader() {
  if (gpu_.Valid()) RenderDevice::Current()->DestroyProgram(gpu_.id);
}

void Shader::SetAssetRoot(std::string root) { rootPath() = std::move(root); }
const std::string& Shader::assetRoot() { return rootPath(); }

std::shared_ptr<Shader> Shader::Register(std::string name, std::string vertexSource, std::string fragmentSource) {
  auto s = std::make_shared<Shader>(name, std::move(vertexSource), std::move(fragmentSource));
  // Replaces only the map entry: holders of an earlier shader of this name keep theirs.
  registry()[std::move(name)] = s;
  return s;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& r = registry();
  if (auto it = r.find(name); it != r.end()) return it->second;
  const std::string base = rootPath() + "/shaders/" + std::string(name);
  std::string vs, fs;
  if (!ReadText(base + ".vert", vs) || !ReadText(base + ".frag", fs)) {
    Log::Error("shader '{}' not found under {}/shaders", name, rootPath());
    if (name == "unlit") {
      // Last resort so that a missing asset folder still draws something.
      return Register("unlit",
                      "layout(location=0) in vec3 a_Position; uniform mat4 u_ViewProjection; uniform mat4 u_Model;"
                      "void main(){ gl_Position = u_ViewProjection * u_Model * vec4(a_Position, 1.0); }",
                      "uniform vec4 _Colour; out vec4 o_Colour; void main(){ o_Colour = _Colour; }");
    }
    // The recursion ends at the branch above, which answers unlit without another Find. Storing
    // the fallback under the missing name means its files are not tried, nor the error logged,
    // again.
    auto fallback = Find("unlit");
    r[std::string(name)] = fallback;
    return fallback;
  }
  return Register(std::string(name), std::move(vs), std::move(fs));
}

ProgramId Shader::Gpu() {
  RenderDevice* d = RenderDevice::Current();
  if (!d) return {};
  if (gpu_.Valid()) return gpu_.id;
  // A failed compile is not retried at each draw, only once the device generation has changed.
  if (failed_ && failedGeneration_ == RenderDevice::CurrentGeneration()) return {};
  std::string error;
  const ProgramId id = d->CreateProgram(name_, vertex_, fragment_, error);
  if (!id) {
    Log::Error("shader '{}' failed: {}", name_, error);
    failed_ = true;
    failedGeneration_ = RenderDevice::CurrentGeneration();
    return {};
  }
  failed_ = false;
  gpu_ = {id, RenderDevice::CurrentGeneration()};
  return id;
}

}  // namespace engine
