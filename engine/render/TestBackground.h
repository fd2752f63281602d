#pragma once
// A small scene that shows the renderer works before the game's first scene exists: a main
// camera over a dark sky, a field of star sprites, a vertex-coloured planet disc with a
// trail-like ring, and a particle glow. Deterministic, so screenshots of it compare.
namespace engine {

void BuildTestBackground();

}  // namespace engine
