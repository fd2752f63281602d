#include "engine/ui/UiTraversal.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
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

uint64_t UiTraversal::Fingerprint(glm::vec2 screenSize) {
  UiFingerprint f;
  f.Vec2(screenSize);
  for (Canvas* c : CollectCanvases()) {
    f.Pointer(c);
    f.Float(c->scaleFactor());
    AddToFingerprint(CanvasTransform(*c), CanvasGroup::Effect{}, f);
  }
  return f.value;
}

void UiTraversal::AddToFingerprint(Transform& t, CanvasGroup::Effect parent, UiFingerprint& f) {
  SceneObject& o = t.sceneObject();
  if (!o.activeInHierarchy()) return;
  const CanvasGroup::Effect e = Combine(o, parent);
  // The object and its transform's version stand for its place, scale and turn; the rect
  // transform's own fields are plain values nothing reports, so they are read.
  f.Pointer(&o);
  f.Word(t.version());
  f.Float(e.alpha);
  if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
    f.Vec2(rt->anchorMin);
    f.Vec2(rt->anchorMax);
    f.Vec2(rt->pivot);
    f.Vec2(rt->anchoredPosition);
    f.Vec2(rt->sizeDelta);
  }
  if (Graphic* g = GraphicOf(o)) {
    f.Pointer(g);
    g->AddToFingerprint(f);
  }
  const size_t n = t.childCount();
  f.Word(n);
  for (size_t i = 0; i < n; ++i) AddToFingerprint(*t.GetChild(i), e, f);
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
