/*
 * Keeps the registry of enabled renderers and chooses the material each one draws with. A renderer
 * stores its own registry index, SIZE_MAX when absent; whoever moves an entry must update it, or
 * Unregister would later remove the wrong one.
 */
#include "engine/render/Renderer.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  shared_ = std::move(m);
  ownsCopy_ = false;
}

// Copies on first use so that edits do not reach others sharing the source. Later calls return the
// same copy until SetSharedMaterial replaces it.
const std::shared_ptr<Material>& Renderer::material() {
  if (!ownsCopy_) {
    const Material* source = shared_ ? shared_.get() : drawMaterial();
    shared_ = std::make_shared<Material>(*source);
    ownsCopy_ = true;
  }
  return shared_;
}

std::shared_ptr<Material> Renderer::DefaultMaterial() const {
  static const std::shared_ptr<Material> m = Material::Create("unlit");
  return m;
}

Material* Renderer::drawMaterial() {
  if (shared_) return shared_.get();
  if (!default_) default_ = DefaultMaterial();
  return default_.get();
}

void Renderer::OnEnable() {
  if (registryIndex_ != SIZE_MAX) return;
  registryIndex_ = registry_.size();
  registry_.emplace_back(this);
}

void Renderer::OnDisable() { Unregister(); }
void Renderer::OnDestroy() { Unregister(); }

// Closes the gaps left by dead entries and keeps the order of the rest: live, dead, live ends up
// at indices 0 and 1.
void Renderer::CompactRegistry() {
  size_t out = 0;
  for (size_t i = 0; i < registry_.size(); ++i)
    if (Renderer* r = registry_[i].get()) {
      r->registryIndex_ = out;
      registry_[out++] = registry_[i];
    }
  registry_.resize(out);
}

void Renderer::Unregister() {
  if (registryIndex_ == SIZE_MAX) return;
  // Swap-remove keeps removal O(1); draw order comes from sorting, not from this list.
  const size_t i = registryIndex_;
  registryIndex_ = SIZE_MAX;
  if (i < registry_.size()) {
    registry_[i] = registry_.back();
    registry_.pop_back();
    // If the last entry was the one removed, i now equals the size and nothing has moved.
    if (i < registry_.size())
      if (Renderer* moved = registry_[i].get()) moved->registryIndex_ = i;
  }
}

}  // namespace engine
