#pragma once
// How the ship generator draws hull sprites: the sprite's centre is the ship's origin and this
// many pixels make one ship unit, so an outline in ship units lies exactly over its sprite.
inline constexpr float kHullPixelsPerUnit = 24.0f;
