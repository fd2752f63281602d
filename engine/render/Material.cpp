/*
 * Constructs and copies materials, giving each one, copies included, its own id from a shared
 * counter.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {
uint64_t NextMaterialId() {
  static uint64_t next = 0;
  // Incrementing first makes the first id 1, so 0 is not handed out.
  return ++next;
}
}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)), instanceId_(NextMaterialId()) {}

Material::Material(const Material& other)
    : name(other.name + " (Instance)"),
      blend(other.blend),
      shader_(other.shader_),
      props_(other.props_),
      instanceId_(NextMaterialId()) {}

}  // namespace engine
