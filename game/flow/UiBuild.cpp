/*
 * Assembles interface objects in code, from bare rects up to finished controls. Node makes a
 * placed rect on the interface layer, and Panel, Icon and the label builders put graphics on it;
 * PanelCloseButton combines these with a focus ring and a close action. AddInterfaceBasics and
 * MakeCanvas supply what a scene needs around them. The builders return raw pointers to objects
 * and components that the scene holds, so callers adjust them afterwards without freeing them.
 */
#include "game/flow/UiBuild.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"
#include "engine/ui/EngineInputSource.h"
#include "engine/ui/UiSystem.h"
#include "game/foundation/Layers.h"
#include "game/settings/ColourController.h"
#include "game/settings/LocalisationController.h"
#include "game/ui/UIButtonPanel.h"
#include "game/ui/UIIcons.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UIMenuItem.h"

namespace Quillon::UI {

using namespace engine::ui;
using Core::Palette;
using engine::SceneObject;

namespace {

class UIFitPanelOnScreen : public engine::Behaviour {
 protected:
  // The largest scale up to 1 that keeps the panel, grown about its pivot, inside the canvas.
  void LateUpdate() override {
    auto* rt = sceneObject().GetComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
    // Stretched rects can have a zero or negative sizeDelta, which says nothing about their real
    // size, so they are left alone.
    if (!canvas || rt->sizeDelta.x <= 0.0f || rt->sizeDelta.y <= 0.0f) return;
    constexpr float kEdge = 12.0f;
    const glm::vec2 area = canvas->canvasSize();
    // Where the pivot is on the canvas, wherever the panel hangs: a scale leaves it in place.
    const glm::vec2 pivotAt = rt->LocalToScreenPoint(glm::vec2(0.0f)) / canvas->scaleFactor();
    float scale = 1.0f;
    for (int axis = 0; axis < 2; ++axis) {
      // The panel reaches this far to either side of its pivot at scale 1. Because sizeDelta
      // ignores the current scale, the result does not feed back on itself and the panel grows
      // again when the canvas does.
      const float below = rt->pivot[axis] * rt->sizeDelta[axis];
      const float above = (1.0f - rt->pivot[axis]) * rt->sizeDelta[axis];
      // For an 800-tall panel with its pivot centred at 360 on a 720-high canvas, both sides give
      // (360 - 12) / 400 = 0.87, so it ends up 696 tall with 12 free at each end.
      if (below > 0.0f) scale = std::min(scale, (pivotAt[axis] - kEdge) / below);
      if (above > 0.0f) scale = std::min(scale, (area[axis] - kEdge - pivotAt[axis]) / above);
    }
    // A pivot at or beyond the edge margin would give a zero or negative scale, which would
    // collapse or mirror the panel.
    scale = std::max(scale, 0.1f);
    engine::Transform& t = sceneObject().transform();
    if (t.localScale().x != scale) t.SetLocalScale(glm::vec3(scale, scale, 1.0f));
  }
};

}  // namespace

void FitOnScreen(SceneObject* panel) { panel->AddComponent<UIFitPanelOnScreen>(); }

SceneObject* Node(const char* name, SceneObject* parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos,
                  glm::vec2 size) {
  SceneObject* o = SceneObject::Create(name);
  o->SetLayer(Layers::Interface);
  // Passing false keeps the local transform instead of the world one, so the new rect follows its
  // parent's scale. A null parent leaves the object at the root.
  if (parent) o->transform().SetParent(&parent->transform(), false);
  o->AddComponent<RectTransform>()->Place(anchor, pivot, pos, size);
  return o;
}

Image* Panel(SceneObject* o, glm::vec4 colour, float radius) {
  Image* img = o->AddComponent<Image>();
  img->colour = colour;
  img->cornerRadius = radius;
  return img;
}

Image* Icon(SceneObject* parent, std::string_view name, glm::vec2 pos, float size, glm::vec4 colour) {
  SceneObject* o = Node("Icon", parent, {0.5f, 1.0f}, {0.5f, 1.0f}, pos, glm::vec2(size));
  Image* img = o->AddComponent<Image>();
  img->sprite = UIIcons::Shared().Get(name);
  img->colour = colour;
  img->raycastTarget = false;
  return img;
}

Text* Label(SceneObject* parent, const std::string& text, float fontSize, float bottom, float height) {
  SceneObject* o = SceneObject::Create("Label");
  o->SetLayer(Layers::Interface);
  o->transform().SetParent(&parent->transform(), false);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = {0.0f, 0.0f};
  rt->anchorMax = {1.0f, 0.0f};
  rt->pivot = {0.5f, 0.0f};
  rt->anchoredPosition = {0.0f, bottom};
  // The anchors span the parent's width, so -8 means 4 units of margin on each side: a 200-wide
  // button gets a 192-wide label.
  rt->sizeDelta = {-8.0f, height};
  Text* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->colour = Palette::text;
  t->autoSize = true;
  // Long texts may shrink to three quarters of the asked size, so 22 can drop to 16.5.
  t->minSize = fontSize * 0.75f;
  return t;
}

Text* LocalisedLabel(SceneObject* parent, const std::string& key, float fontSize, float bottom, float height,
                     engine::HorizontalAlign alignment) {
  Text* t = Label(parent, Localisation::Localised(key), fontSize, bottom, height);
  // The alignment must be set before Bind, which takes it as the starting point for right-to-left
  // languages.
  t->alignment = alignment;
  Localisation::UILocalisedText::Bind(*t, key);
  return t;
}

UIMenuItem* FocusRing(SceneObject* owner, float radius) {
  SceneObject* o = SceneObject::Create("Focus");
  o->SetLayer(Layers::Interface);
  o->transform().SetParent(&owner->transform(), false);
  o->AddComponent<RectTransform>()->Stretch({-4.0f, -4.0f}, {-4.0f, -4.0f});
  Image* ring = o->AddComponent<Image>();
  ring->colour = glm::vec4(0.0f);
  // The ring lies 4 units outside its owner, so the larger radius keeps the corners parallel: 18
  // becomes 22.
  ring->cornerRadius = radius + 4.0f;
  ring->outlineWidth = 3.0f;
  ring->raycastTarget = false;
  UIMenuItem* item = owner->AddComponent<UIMenuItem>();
  item->_iconBackground = ring;
  // On a live owner the item woke before it had the ring and kept white as the ring's rest.
  item->originalIconColour = ring->colour;
  return item;
}

SceneObject* PanelCloseButton(SceneObject* panel, const char* name) {
  SceneObject* close = Node(name, panel, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 20.0f}, {200.0f, 56.0f});
  Panel(close, Core::ColourController::DefaultColour(), 18.0f);
  close->AddComponent<Button>();
  LocalisedLabel(close, "common.close", 22.0f, 0.0f, 56.0f);
  // The radius repeats the button's own 18 so that the ring follows its corners.
  FocusRing(close, 18.0f);
  auto* closeButton = close->AddComponent<UIButtonPanel>();
  closeButton->panel = panel;
  closeButton->action = UIButtonPanel::Action::Close;
  return close;
}

void AddInterfaceBasics() {
  engine::Engine& engine = engine::Engine::Get();
  // The system is handed whatever RenderSystem exists at this moment, so that one should be added
  // first.
  if (!engine.GetSystem<UiSystem>()) engine.AddSystem(std::make_unique<UiSystem>(engine.GetSystem<engine::RenderSystem>()));
  SceneObject::Create("Colours")->AddComponent<Core::ColourController>();
  // Kept across scenes, so the language is read once per run.
  if (!Localisation::LocalisationController::instanceExists()) {
    SceneObject* texts = SceneObject::Create("LocalisationController");
    texts->DontDestroyOnLoad();
    texts->AddComponent<Localisation::LocalisationController>();
  }
  // Unlike the two guarded parts above, the colours and the event system are created on every
  // call, so call this once per scene.
  SceneObject::Create("EventSystem")->AddComponent<EventSystem>()->inputSource = &EngineInputSource::Shared();
}

SceneObject* MakeCanvas(const char* name, int sortingOrder) {
  SceneObject* o = SceneObject::Create(name);
  o->SetLayer(Layers::Interface);
  o->AddComponent<RectTransform>();
  Canvas* c = o->AddComponent<Canvas>();
  c->referenceResolution = {1280.0f, 720.0f};
  c->swapReferenceInPortrait = true;
  // The scale stops falling at about 794 x 446 pixels. In smaller windows the canvas has fewer
  // units than the reference, and that is where large panels need FitOnScreen.
  c->minimumScale = 0.62f;
  c->sortingOrder = sortingOrder;
  return o;
}

}  // namespace Quillon::UI
