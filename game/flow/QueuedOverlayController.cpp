#include "game/flow/QueuedOverlayController.h"

#include "game/flow/GameSceneController.h"
#include "game/settings/SaveGame.h"

// Subscribed only while enabled, so a destroyed overlay is never called and a new scene's
// overlay is not wiped by the old controller.
void QueuedOverlayController::OnEnable() { GameSceneController::OnChangeScene.Add(this, &QueuedOverlayController::OnSceneChanged); }

void QueuedOverlayController::OnDisable() { GameSceneController::OnChangeScene.RemoveOwner(this); }

void QueuedOverlayController::OnSceneChanged(const std::string& name) {
  if (name == sceneName) {
    if (!SaveGame::HasShownCustomPlanetHelper()) ShowOverlay();
    return;
  }
  // Left before the last page: put away, and shown again on the next visit.
  if (!showing_) return;
  showing_ = false;
  for (const auto& o : overlays)
    if (o) o->SetActive(false);
}

void QueuedOverlayController::ShowOverlay() {
  for (const auto& o : overlays)
    if (o) o->SetActive(false);
  if (overlays.empty()) {
    SaveGame::SetShownCustomPlanetHelper();
    return;
  }
  index = 0;
  showing_ = true;
  if (overlays[0]) overlays[0]->SetActive(true);
}

void QueuedOverlayController::NextOverlay() {
  if (!showing_) return;
  // Bounds first: the page after the last is the end of the help, not a page.
  if (index >= 0 && index < static_cast<int>(overlays.size()) && overlays[static_cast<size_t>(index)])
    overlays[static_cast<size_t>(index)]->SetActive(false);
  ++index;
  if (index >= static_cast<int>(overlays.size())) {
    showing_ = false;
    SaveGame::SetShownCustomPlanetHelper();
    return;
  }
  if (overlays[static_cast<size_t>(index)]) overlays[static_cast<size_t>(index)]->SetActive(true);
}
