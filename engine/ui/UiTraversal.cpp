#include "engine/ui/UiTraversal.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

const std::vector<Canvas*>& UiTraversal::CollectCanvases() {
  canvases_.clear();
  canvases_.insert(canvases_.end(), Canvas::enabledCanvases().begin(), Canvas::enabledCanvases().end());
  std::erase_if(canvases_, [](Canvas* c) {
    if (!c->isActiveAndEnabled()) return true;
    // A canvas under another canvas is laid out and drawn as part of its root.
    for (Transform* p = c->transform().parent(); p; p = p->parent())
      if (p->sceneObject().GetComponent<Canvas>()) return true;
    return false;
  });
  // Insertion sort: stable, allocation-free, and the list is a handful long.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j]->sortingOrder < canvases_[j - 1]->sortingOrder; --j)
      std::swap(canvases_[j], canvases_[j - 1]);
  return canvases_;
}

Transform& UiTraversal::CanvasTransform(Canvas& c) { return c.transform(); }

CanvasGroup::Effect UiTraversal::Combine(const SceneObject& o, CanvasGroup::Effect parent) {
  const CanvasGroup* g = o.GetComponent<CanvasGroup>();
  if (!g || !g->isActiveAndEnabled()) return parent;
  CanvasGroup::Effect e = g->ignoreParentGroups ? CanvasGroup::Effect{} : parent;
  e.alpha *= g->alpha;
  e.interactable = e.interactable && g->interactable;
  e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
  return e;
}

Graphic* UiTraversal::GraphicOf(const SceneObject& o) {
  Graphic* g = o.GetComponent<Graphic>();
  return g && g->isActiveAndEnabled() && o.GetComponent<RectTransform>() ? g : nullptr;
}

}  // namespace engine::ui
