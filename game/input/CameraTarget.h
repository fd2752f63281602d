#pragma once
#include "engine/core/Core.h"

// Marks the free anchor that drags move; the camera eases towards it.
class CameraTarget : public engine::Behaviour {};
