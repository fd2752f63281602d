#pragma once
// Base of everything a camera draws. A renderer shares its material with others until code
// asks for material(): then it gets its own copy, made once and kept.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace engine {

class Camera;

class Renderer : public Behaviour {
 public:
  int sortingOrder = 0;

  const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of the shared material (made on first call).
  const std::shared_ptr<Material>& material();
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  bool hasOwnMaterial() const { return ownsCopy_; }

  // Adds what this renderer draws for `camera`; only called while enabled and active.
  virtual void Collect(const Camera& camera, DrawList& out) = 0;

  // Enabled, active renderers, in the order they were enabled; entries may read as empty.
  static const std::vector<Ref<Renderer>>& active() { return registry_; }
  // Drops entries whose renderer is gone without a disable hook (engine teardown).
  static void CompactRegistry();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The material used while none is set (each kind has its shader).
  virtual std::shared_ptr<Material> DefaultMaterial() const;
  // The material draws use: the own copy, else the shared one, else the default.
  Material* drawMaterial();

 private:
  void Unregister();
  static inline std::vector<Ref<Renderer>> registry_;
  std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> default_;
  size_t registryIndex_ = SIZE_MAX;
  bool ownsCopy_ = false;
};

}  // namespace engine
