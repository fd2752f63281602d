/*
 * Describes a ship's icon and its rim arrow as templates and publishes them through
 * ObjectIndicator's static fields, where the indicators find them. Each template's function adds a
 * component and stores every part it builds in that component's fields, so later code can change a
 * part without searching for it by name. BuildShipIndicatorLayer has to run before an indicator
 * needs its icon or arrow.
 */
#include "game/flow/ShipIndicators.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/ObjectIndicator.h"
#include "game/flow/UiBuild.h"
#include "game/foundation/Layers.h"
#include "game/ui/UIIcons.h"

namespace Quillon::UI {

namespace {

// A null `icon` leaves the sprite unset, for parts whose picture depends on the ship.
engine::ui::Image* IndicatorPart(engine::SceneObject* parent, const char* name, const char* icon, glm::vec2 pos,
                                 glm::vec2 size) {
  engine::SceneObject* o = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  auto* img = o->AddComponent<engine::ui::Image>();
  if (icon) img->sprite = UIIcons::Shared().Get(icon);
  img->preserveAspect = true;
  img->raycastTarget = false;
  return img;
}

// 52 - 8 = 44 wide and 3 high. The horizontal fill type lets a value be shown by the filled share,
// without resizing the bar.
engine::ui::Image* IndicatorFillBar(engine::SceneObject* parent, const char* name, float y, glm::vec4 colour) {
  engine::SceneObject* o = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, y}, {kIndicatorIconSize - 8.0f, 3.0f});
  auto* img = Panel(o, colour, 1.5f);
  img->type = engine::ui::Image::Type::Filled;
  img->fillMethod = engine::ui::Image::FillMethod::Horizontal;
  img->raycastTarget = false;
  return img;
}

// The template's root does not come from Node, so its layer and its rect are set here, centred on
// the anchor.
void RootRect(engine::SceneObject& root, float size) {
  root.SetLayer(Layers::Interface);
  auto* rt = root.AddComponent<engine::ui::RectTransform>();
  rt->Place({0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(size));
}

}  // namespace

// A function-local static, built on the first call and kept until the program ends, so its address
// can be stored.
const engine::Template& IndicatorIconTemplate() {
  static const engine::Template t{"IndicatorIcon", [](engine::SceneObject& root) {
    RootRect(root, kIndicatorIconSize);
    const float s = kIndicatorIconSize;
    auto* parts = root.AddComponent<IndicatorIcon>();
    parts->outline = IndicatorPart(&root, "Outline", "indicator_outline", {0.0f, 0.0f}, glm::vec2(s));
    parts->factionCorner = IndicatorPart(&root, "FactionCorner", nullptr, {-s * 0.5f, s * 0.5f}, glm::vec2(s * 0.36f));
    parts->shipType = IndicatorPart(&root, "ShipType", nullptr, {s * 0.5f, s * 0.5f}, glm::vec2(s * 0.36f));
    parts->faction = IndicatorPart(&root, "Faction", nullptr, {0.0f, 0.0f}, glm::vec2(s * 0.55f));
    // With s = 52 the bars lie at -30 and -35: both are below the icon's edge at -26, with 2
    // between them.
    parts->shields = IndicatorFillBar(&root, "Shields", -s * 0.5f - 4.0f, glm::vec4(0.45f, 0.8f, 1.0f, 1.0f));
    parts->health = IndicatorFillBar(&root, "Health", -s * 0.5f - 9.0f, glm::vec4(0.55f, 1.0f, 0.55f, 1.0f));
  }};
  return t;
}

const engine::Template& IndicatorArrowTemplate() {
  static const engine::Template t{"IndicatorArrow", [](engine::SceneObject& root) {
    RootRect(root, kIndicatorArrowSize);
    auto* parts = root.AddComponent<IndicatorArrow>();
    // The pointer sits ahead of the mark; turning the root aims both at the ship.
    parts->pointer = IndicatorPart(&root, "Pointer", "indicator_arrow", {0.0f, kIndicatorArrowSize * 0.55f},
                                   glm::vec2(kIndicatorArrowSize * 0.6f));
    parts->faction = IndicatorPart(&root, "Faction", nullptr, {0.0f, 0.0f}, glm::vec2(kIndicatorArrowSize * 0.8f));
  }};
  return t;
}

void BuildShipIndicatorLayer(engine::SceneObject& canvas) {
  // Arrows first, so an icon near the rim draws over them.
  engine::SceneObject* arrows = Node("IndicatorArrows", &canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  engine::SceneObject* icons = Node("IndicatorIcons", &canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  // These are static, so building the layer again on another canvas replaces both parents for all
  // indicators.
  ObjectIndicator::iconTemplate = &IndicatorIconTemplate();
  ObjectIndicator::arrowTemplate = &IndicatorArrowTemplate();
  ObjectIndicator::iconParent = icons;
  ObjectIndicator::arrowParent = arrows;
}

}  // namespace Quillon::UI
