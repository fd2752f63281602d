#include "game/flow/UIPauseOverlay.h"

#include "engine/input/Input.h"
#include "game/weapons/WeaponController.h"

void UIPauseOverlay::SetPaused(bool paused) {
  paused_ = paused;
  if (overlay) overlay->SetActive(paused);
  engine::Time::SetTimeScale(paused ? 0.0f : 1.0f);
}

void UIPauseOverlay::Update() {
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
  if (paused()) SetPaused(false);
}
