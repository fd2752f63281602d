/*
 * A press only raises a request; the pips move when the graphics controller reports a level
 * through its change event, so they follow the level in effect and not the press.
 */
#include "game/ui/UIButtonGraphics.h"

#include "game/settings/GraphicsController.h"

namespace Quillon::UI {

using Graphics::GraphicsController;

void UIButtonGraphics::OnEnable() {
  // Removing first keeps a single subscription however often this runs.
  GraphicsController::onGraphicsChangedE.RemoveOwner(this);
  GraphicsController::onGraphicsChangedE.Add([this](int level) { GraphicsChanged(level); }, this);
  // A level applied while the panel was closed shows as soon as it opens.
  GraphicsChanged(GraphicsController::graphicsLevel());
}

void UIButtonGraphics::OnDisable() { GraphicsController::onGraphicsChangedE.RemoveOwner(this); }

void UIButtonGraphics::Start() { GraphicsChanged(GraphicsController::graphicsLevel()); }

void UIButtonGraphics::OnButtonPressed() {
  UIButton::OnButtonPressed();
  if (GraphicsController::onGraphicsCycleRequestedE.HasListeners()) GraphicsController::onGraphicsCycleRequestedE.Raise();
}

void UIButtonGraphics::GraphicsChanged(int graphicsLevel) {
  // The index is cast to int so that the comparison is signed: level 1 lights pips 0 and 1, and a
  // negative level lights none.
  for (size_t i = 0; i < graphicsPip.size(); ++i)
    if (engine::ui::Image* pip = graphicsPip[i].get())
      pip->sprite = static_cast<int>(i) <= graphicsLevel ? graphicsOn : graphicsOff;
}

}  // namespace Quillon::UI
