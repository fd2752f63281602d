#pragma once
// Walks every UI graphic in draw order: canvases by sorting order, then each canvas tree
// depth first (parents before children, siblings in order), carrying the canvas groups'
// combined effect down. Drawing and hit testing share it so they can never disagree.
#include <vector>

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;

class UiTraversal {
 public:
  // Root canvases of active objects, in drawing order, into a reused list.
  const std::vector<Canvas*>& CollectCanvases();

  template <class F>
  void ForEachGraphic(F&& visit) {
    for (Canvas* c : CollectCanvases()) Visit(CanvasTransform(*c), CanvasGroup::Effect{}, visit);
  }

  // The hash of everything the graphics would draw (see UiFingerprint): the canvases, and every
  // active element's place in the tree, layout, transform, groups' effect and graphic.
  uint64_t Fingerprint(glm::vec2 screenSize);

 private:
  static Transform& CanvasTransform(Canvas& c);
  static CanvasGroup::Effect Combine(const SceneObject& o, CanvasGroup::Effect parent);
  static Graphic* GraphicOf(const SceneObject& o);

  template <class F>
  void Visit(Transform& t, CanvasGroup::Effect parent, F& visit);
  static void AddToFingerprint(Transform& t, CanvasGroup::Effect parent, UiFingerprint& f);

  std::vector<Canvas*> canvases_;
};

}  // namespace engine::ui

#include "engine/core/SceneObject.h"

template <class F>
void engine::ui::UiTraversal::Visit(Transform& t, CanvasGroup::Effect parent, F& visit) {
  SceneObject& o = t.sceneObject();
  if (!o.activeInHierarchy()) return;
  const CanvasGroup::Effect e = Combine(o, parent);
  if (Graphic* g = GraphicOf(o)) visit(*g, e);
  // Children may be re-parented by a callback; index-based so a change cannot invalidate us.
  for (size_t i = 0; i < t.childCount(); ++i) Visit(*t.GetChild(i), e, visit);
}
