/*
 * Serves colours and highlight operations through static calls that work with or without a
 * controller in the scene. With one, a call goes to its Impl method; without one, it goes straight
 * to the same helper, so both ways behave alike and differ only in where the colours come from.
 * The highlighted image is shared static state, and a new selection first restores the old one.
 */
#include "game/settings/ColourController.h"

#include "engine/core/Transform.h"

namespace Quillon::Core {

using engine::ui::CanvasGroup;
using engine::ui::Image;

#define VC_COLOUR_ACCESSOR(Name, field, fallback) \
  Colour ColourController::Name() { return Live() ? Live()->field : fallback; }
// Each line defines one static getter: the live controller's field, which may have been changed
// from the palette, or else the palette's constant. The result is a copy, so callers that keep it
// don't follow later changes.
VC_COLOUR_ACCESSOR(HoverAndSelectedBtnColour, hoverAndSelectedBtnColour, Palette::hoverAndSelected)
VC_COLOUR_ACCESSOR(HoverBtnColour, hoverBtnColour, Palette::hover)
VC_COLOUR_ACCESSOR(SelectedColour, selectedColour, Palette::selected)
VC_COLOUR_ACCESSOR(SelectedIconColour, selectedIconColour, Palette::selectedIcon)
VC_COLOUR_ACCESSOR(DefaultColour, defaultColour, Palette::defaultPanel)
VC_COLOUR_ACCESSOR(DefaultIconColour, defaultIconColour, Palette::defaultIcon)
VC_COLOUR_ACCESSOR(AllyColour, allyColour, Palette::ally)
VC_COLOUR_ACCESSOR(NeutralColour, neutralColour, Palette::neutral)
VC_COLOUR_ACCESSOR(EnemyColour, enemyColour, Palette::enemy)
VC_COLOUR_ACCESSOR(VisibleArrowColour, visibleArrowColour, Palette::visibleArrow)
VC_COLOUR_ACCESSOR(InvisibleArrowColour, invisibleArrowColour, Palette::invisibleArrow)
#undef VC_COLOUR_ACCESSOR

namespace {

// Without a controller in the scene the operations still work with the palette's colours,
// so a menu shown on its own behaves as it does in the game.
void SelectImage(Image* value) {
  // The old highlight is undone first, whatever comes next. Only the first child counts as the
  // icon, and a first child without an Image is left alone.
  if (Image* current = ColourController::SelectedImage.get()) {
    current->colour = ColourController::DefaultColour();
    if (Image* icon = current->transform().childCount() ? current->transform().GetChild(0)->sceneObject().GetComponent<Image>() : nullptr)
      icon->colour = ColourController::DefaultIconColour();
    // Selecting the highlighted image again switches it off. ClearSelectedImage relies on this: it
    // passes the current image, which gets its default colours back and ends here.
    if (current == value) {
      ColourController::SelectedImage.Reset();
      return;
    }
  }
  // Null means select nothing; the previous image already has its default colours by now.
  if (!value) {
    ColourController::SelectedImage.Reset();
    return;
  }
  value->colour = ColourController::SelectedColour();
  if (Image* icon = value->transform().childCount() ? value->transform().GetChild(0)->sceneObject().GetComponent<Image>() : nullptr)
    icon->colour = ColourController::SelectedIconColour();
  ColourController::SelectedImage = value;
}

// A hidden group must also stop taking input, since alpha alone would leave an invisible panel
// catching clicks. All three values therefore change together.
void ShowCanvas(CanvasGroup* group, bool value) {
  if (!group) return;
  group->interactable = value;
  group->blocksRaycasts = value;
  group->alpha = value ? 1.0f : 0.0f;
}

}  // namespace

void ColourController::UISelectImage(Image* value) {
  if (ColourController* c = Live()) c->UISelectImageImpl(value);
  else SelectImage(value);
}
void ColourController::ClearSelectedImage() {
  if (ColourController* c = Live()) c->ClearSelectedImageImpl();
  else SelectImage(SelectedImage.get());
}
void ColourController::SetCanvas(CanvasGroup* group, bool value) {
  if (ColourController* c = Live()) c->SetCanvasImpl(group, value);
  else ShowCanvas(group, value);
}
// Changes the alpha only, so a group faded to 0 this way keeps its interaction and raycast
// settings; SetCanvas changes those as well.
void ColourController::SetCanvasAlpha(CanvasGroup* group, float value) {
  if (ColourController* c = Live()) c->SetCanvasAlphaImpl(group, value);
  else if (group) group->alpha = value;
}

void ColourController::UISelectImageImpl(Image* value) { SelectImage(value); }
// With nothing highlighted this leaves SelectedImage empty.
void ColourController::ClearSelectedImageImpl() { SelectImage(SelectedImage.get()); }
void ColourController::SetCanvasImpl(CanvasGroup* group, bool value) { ShowCanvas(group, value); }
void ColourController::SetCanvasAlphaImpl(CanvasGroup* group, float value) {
  if (group) group->alpha = value;
}

}  // namespace Quillon::Core
