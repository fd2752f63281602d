#pragma once
// The game screen's two control sets: destruction (weapons, factions, ships) or creation
// (planet-building tools). A scenario's settings say which one it plays with.
enum class UIType { Destruction = 0, Creation = 1 };
