/*
 * Interns shader property names into integer ids and keeps a block's values in a flat list
 * searched by id. The name table is shared by the whole process, while each block owns its
 * entries. Setters write through Slot and getters read through Find.
 */
#include "engine/render/PropertyBlock.h"

#include <deque>
#include <map>

#include "engine/render/Texture.h"

namespace engine {

namespace {
struct Names {
  std::map<std::string, int, std::less<>> ids;
  std::deque<std::string> names;  // stable references
};
Names& names() {
  static Names n;
  return n;
}
}  // namespace

// The id is the name's index in the deque: the first name gets 0, the next 1. Names are never
// removed, so ids stay valid. An unknown name is added even when a getter asks.
int PropertyBlock::PropertyToID(std::string_view name) {
  Names& n = names();
  if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
  const int id = static_cast<int>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

const std::string& PropertyBlock::PropertyName(int id) {
  static const std::string none;
  Names& n = names();
  return id >= 0 && static_cast<size_t>(id) < n.names.size() ? n.names[id] : none;
}

const ShaderProperty* PropertyBlock::Find(int id) const {
  for (const ShaderProperty& p : props_)
    if (p.id == id) return &p;
  return nullptr;
}

// A type change keeps the old value and texture; the caller then overwrites one of them. The
// reference lasts only until the next push_back.
ShaderProperty& PropertyBlock::Slot(int id, PropertyType type) {
  ++version_;
  for (ShaderProperty& p : props_)
    if (p.id == id) {
      p.type = type;
      return p;
    }
  props_.push_back({id, type, glm::vec4(0.0f), nullptr});
  return props_.back();
}

float PropertyBlock::GetFloat(int id) const {
  const ShaderProperty* p = Find(id);
  return p ? p->value.x : 0.0f;
}
glm::vec4 PropertyBlock::GetVector(int id) const {
  const ShaderProperty* p = Find(id);
  return p ? p->value : glm::vec4(0.0f);
}
std::shared_ptr<Texture> PropertyBlock::GetTexture(int id) const {
  const ShaderProperty* p = Find(id);
  return p ? p->texture : nullptr;
}

}  // namespace engine
