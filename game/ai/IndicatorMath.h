#pragma once
// The arithmetic of who-is-who on screen, kept apart from the widgets so it can be checked on
// its own: the relation an opinion shows, where a ship's edge arrow sits, how large its icon
// is, the words the alliance panel says.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/ai/ShipData.h"

namespace Quillon::AI {

enum class Relation { Ally, Neutral, Enemy };

// Above 50 an ally, below 0 an enemy, anything between (50 included) neutral.
inline Relation CheckOpinion(float opinion) {
  if (opinion > 50.0f) return Relation::Ally;
  if (opinion < 0.0f) return Relation::Enemy;
  return Relation::Neutral;
}

struct EdgeArrow {
  glm::vec2 offset{0.0f};  // from the screen centre, pixels
  float angle = 0.0f;      // radians; 0 points up
};

inline constexpr float kArrowInset = 0.9f;

// The arrow towards a ship at screen position `screen` (pixels), on the rim of a box of 90 % of
// the half-size around `centre`. A point behind the camera is mirrored through the origin.
inline EdgeArrow PlaceEdgeArrow(glm::vec2 screen, glm::vec2 centre, bool behindCamera) {
  if (behindCamera) screen = -screen;
  const glm::vec2 d = screen - centre;
  EdgeArrow out;
  if (d == glm::vec2(0.0f)) return out;  // on the centre: no direction to point
  const float theta = std::atan2(d.y, d.x) - 1.5707963f;
  const float c = std::cos(theta), s = -std::sin(theta);
  const float limX = kArrowInset * centre.x, limY = kArrowInset * centre.y;
  float y = c > 0.0f ? limY : -limY;
  // Straight sideways the slope is 0: the arrow sits on the side at the centre's height.
  float x = std::fabs(c) > 1e-6f ? y * s / c : (s > 0.0f ? limX : -limX);
  if (std::fabs(c) <= 1e-6f) y = 0.0f;
  const float m = std::fabs(s) > 1e-6f ? c / s : 0.0f;
  if (x > limX) {
    x = limX;
    y = x * m;
  } else if (x < -limX) {
    x = -limX;
    y = x * m;
  }
  out.offset = {x, y};
  out.angle = theta;
  return out;
}

// How far a ship reaches from its centre, in world units: its hull or its shield, whichever
// is wider, at the ship's scale.
inline float HullReach(const ShipData& data) {
  float reach = 0.0f;
  for (const std::vector<glm::vec2>* outline : {&data.polygonPoints, &data.shieldPoints})
    for (glm::vec2 p : *outline) reach = std::max(reach, glm::length(p));
  return reach * data.scale;
}

// A fighter's reach, at which the icon has its base size.
inline constexpr float kIndicatorBaseReach = 4.5f;
inline constexpr float kIndicatorMaxScale = 1.8f;

// The icon's scale for a ship: larger ships get larger icons, by the square root of the
// reach so a battleship's does not swamp its escorts, never below the base size (it is
// the smallest that reads) and at most kIndicatorMaxScale.
inline float IndicatorIconScale(const ShipData& data) {
  const float s = std::sqrt(std::max(HullReach(data), 0.0f) / kIndicatorBaseReach);
  return std::isfinite(s) ? std::clamp(s, 1.0f, kIndicatorMaxScale) : 1.0f;
}

// The alliance panel's word for an opinion, cut toward zero to a whole number first.
inline const char* OpinionWord(float opinion) {
  const float cut = std::isfinite(opinion) ? std::trunc(opinion) : 0.0f;
  if (cut < 0.0f) return "Hostile";
  if (cut < 50.0f) return "Neutral";
  return "Friendly";
}

// The same word's key in the string tables.
inline const char* OpinionKey(float opinion) {
  const float cut = std::isfinite(opinion) ? std::trunc(opinion) : 0.0f;
  if (cut < 0.0f) return "alliance.hostile";
  if (cut < 50.0f) return "alliance.neutral";
  return "alliance.friendly";
}

inline std::string OpinionNumber(float opinion) {
  return std::to_string(static_cast<long long>(std::isfinite(opinion) ? std::trunc(opinion) : 0.0f));
}

}  // namespace Quillon::AI
