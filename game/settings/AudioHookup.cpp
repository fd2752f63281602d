#include "game/settings/AudioHookup.h"

#include "game/input/CameraControl.h"
#include "game/settings/AudioController.h"

namespace Quillon::Audio {

void ConnectSoundCalls() {
  AudioController::cameraMaxZoom = [] {
    return CameraControl::instanceExists() ? CameraControl::instance()->zoomRange.y : 200;
  };
  AudioController::cameraOrthographicSize = [] { return CameraControl::OrthographicSize(); };
}

}  // namespace Quillon::Audio
