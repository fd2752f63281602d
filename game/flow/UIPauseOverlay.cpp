/*
 * Derives the time scale from two separate flags, the pause and an open panel, so time runs again
 * only when both are clear. One Escape press takes at most one step.
 */
#include "game/flow/UIPauseOverlay.h"

#include "engine/input/Input.h"
#include "game/weapons/WeaponController.h"

void UIPauseOverlay::SetPaused(bool paused) {
  paused_ = paused;
  if (overlay) overlay->SetActive(paused);
  ApplyTimeScale();
}

bool UIPauseOverlay::AnyTimeStoppingPanelOpen() const {
  for (const auto& p : timeStoppingPanels)
    if (p && p->activeInHierarchy()) return true;
  return false;
}

void UIPauseOverlay::ApplyTimeScale() {
  heldByPanel_ = AnyTimeStoppingPanelOpen();
  engine::Time::SetTimeScale(paused_ || heldByPanel_ ? 0.0f : 1.0f);
}

void UIPauseOverlay::Update() {
  // Panels open and close without telling this class, so they are polled. One closed by Escape
  // below is noticed in the next Update.
  if (AnyTimeStoppingPanelOpen() != heldByPanel_) ApplyTimeScale();
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  for (auto& p : panels)
    if (p && p->activeSelf()) {
      p->SetActive(false);
      return;
    }
  if (paused()) {
    SetPaused(false);
    return;
  }
  using Quillon::Weapons::WeaponController;
  // That press only puts the weapon down.
  if (WeaponController::_selectedWeapon || WeaponController::_selectedFaction) return;
  SetPaused(true);
}

// Leaving the game, or the scene going, never leaves time stopped.
void UIPauseOverlay::OnDisable() {
  // With neither flag set, the time scale is left as it is.
  if (paused() || heldByPanel_) {
    paused_ = false;
    if (overlay) overlay->SetActive(false);
    heldByPanel_ = false;
    engine::Time::SetTimeScale(1.0f);
  }
}
