#pragma once
// A marker component on the object that holds the game's shared sound sources; it has no
// behaviour of its own.
#include "engine/core/Component.h"

namespace Quillon::Audio {

class AudioLibrary : public engine::Behaviour {};

}  // namespace Quillon::Audio
