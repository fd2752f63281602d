#pragma once
// The headless run's report: per destructible body its name, grid size, density sum and
// chunks (object name, number, owned points, vertex, triangle and collider-circle counts,
// position, velocity, mass); the AI ships, the faction opinions and the ship hit log; and the
// play area (border radius, whole asteroids with health and position, the fragments alive, the
// black holes and what they wrecked), as JSON. Hashes for replays and tests: per body its density
// ("densityHash"), per chunk its vertices, triangles and circles ("meshHash"), and the whole world
// ("worldHash": every density, mesh and physics body's position, turn and motion), written as
// decimal strings since readers of JSON numbers lose bits beyond 2^53.
#include <string>

#include "engine/codec/Json.h"

engine::codec::Json BuildReport();
// From now on every hit on an AI ship (shield or hull) is logged for the report's "shipHits":
// frame, ship, faction, shield, hull, whether it died, and its faction's opinion of the player.
// The first 10,000 are kept; "shipHitsNotLogged" counts the rest. Weapons set going are counted
// too ("weaponUses", and "weaponsUsed" by weapon), and chunks struck ("impacts").
void StartShipLog();
// Writes BuildReport() to `path`; false (logged) when the file cannot be written.
bool WriteReport(const std::string& path);
