/*
 * Copies the collider's points on Awake; without a collider path, the list is left as it was.
 */
#include "game/foundation/PolygonPointsGenerator.h"

#include "engine/physics/PolygonCollider2D.h"

void PolygonPointsGenerator::Awake() {
  auto* polygon = GetComponent<engine::PolygonCollider2D>();
  if (polygon && polygon->pathCount() > 0) points = polygon->points();
}
