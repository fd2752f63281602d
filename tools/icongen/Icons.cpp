/*
 * Draws the icons as functions that take a point and return its distance to the shape's outline,
 * negative inside. Each one joins, cuts and intersects primitives from Sdf.h, in coordinates that
 * run roughly from -1 to 1 with y up and angles in radians, anticlockwise from the right. A later
 * step works on the result so far, so a cut spares only what is joined after it. To move, turn or
 * shrink a part, the functions change the point instead, by the opposite amount. Missile, Bolt and
 * Speaker serve as parts of other icons; AllIcons is the way out of this namespace for the shapes,
 * each under its name.
 */
#include "tools/icongen/Icons.h"

#include "tools/icongen/Sdf.h"

namespace icongen {

namespace {

constexpr float kPi = 3.14159265f;

float Meteor(vec2 p) {
  float rock = Polygon(p, {{0.55f, -0.05f}, {0.42f, -0.48f}, {0.05f, -0.62f}, {-0.3f, -0.42f},
                           {-0.35f, -0.02f}, {-0.12f, 0.3f}, {0.3f, 0.3f}});
  rock = Subtract(rock, Circle(p, {0.18f, -0.2f}, 0.11f));
  rock = Subtract(rock, Circle(p, {-0.08f, -0.38f}, 0.06f));
  // The three streaks lean to the upper left, so the rock reads as falling to the lower right.
  float trail = Capsule(p, {-0.42f, 0.12f}, {-0.82f, 0.52f}, 0.055f);
  trail = Union(trail, Capsule(p, {-0.18f, 0.38f}, {-0.5f, 0.82f}, 0.055f));
  trail = Union(trail, Capsule(p, {-0.5f, -0.2f}, {-0.78f, 0.08f}, 0.045f));
  return Union(rock, trail);
}

float EnergyOrb(vec2 p) {
  float d = Circle(p, {0, 0}, 0.32f);
  d = Union(d, Ring(p, {0, 0}, 0.58f, 0.05f));
  for (int i = 0; i < 4; ++i) {
    // Starts at 45 degrees and goes on in quarter turns, which puts the four rays on the
    // diagonals.
    const vec2 dir = Rotate({1, 0}, kPi * 0.25f + i * kPi * 0.5f);
    d = Union(d, Capsule(p, dir * 0.72f, dir * 0.88f, 0.05f));
  }
  return Subtract(d, Ring(p, {0, 0}, 0.45f, 0.035f));
}

// Also drawn, turned and shrunk, by HomingMissile, MissilePod and FireSecondary: a change here
// shows in all three.
float Missile(vec2 p) {
  // Pointing up; body, nose and fins.
  float d = Box(p, {0, -0.05f}, {0.13f, 0.45f}, 0.06f);
  d = Union(d, Polygon(p, {{-0.13f, 0.38f}, {0.13f, 0.38f}, {0.0f, 0.75f}}));
  d = Union(d, Polygon(p, {{-0.13f, -0.2f}, {-0.38f, -0.52f}, {-0.38f, -0.66f}, {-0.13f, -0.5f}}));
  d = Union(d, Polygon(p, {{0.13f, -0.2f}, {0.13f, -0.5f}, {0.38f, -0.66f}, {0.38f, -0.52f}}));
  float flame = Polygon(p, {{-0.08f, -0.55f}, {0.08f, -0.55f}, {0.0f, -0.85f}});
  return Union(d, flame);
}

float HomingMissile(vec2 p) {
  // Turning the point 45 degrees anticlockwise turns the picture clockwise, so the nose, up in
  // Missile, points to the upper right, where the ring is.
  float d = Missile(Rotate(p, kPi * 0.25f) * 1.05f);
  // A target ring it homes on.
  return Union(d, Arc(p, {0.45f, 0.45f}, 0.32f, -0.6f, 3.6f, 0.045f));
}

float MissilePod(vec2 p) {
  float d = Box(p, {0, -0.55f}, {0.78f, 0.16f}, 0.08f);
  for (int i = -1; i <= 1; ++i) {
    // Multiplying the point by 1.9 draws the missile at 1 / 1.9 of its size, and dividing the
    // result by 1.9 turns it back into a distance in this icon's units. The fins then reach 0.38 /
    // 1.9 = 0.2 to each side, so missiles 0.45 apart leave a gap of 0.05.
    const vec2 q = (p - vec2(i * 0.45f, 0.1f)) * 1.9f;
    d = Union(d, Missile(q) / 1.9f);
  }
  return d;
}

float AntiMatter(vec2 p) {
  float d = Circle(p, {0, 0}, 0.17f);
  for (int i = 0; i < 3; ++i) {
    // An ellipse looks the same after half a turn, so three orbits 60 degrees apart spread evenly
    // over the full circle.
    const vec2 q = Rotate(p, -i * kPi / 3.0f);
    // Flattened orbit: scale y, then correct the distance roughly.
    const float e = glm::length(q / vec2(0.82f, 0.3f)) - 1.0f;
    // e is 0 on the orbit, and the band covers |e| below 0.04 / 0.3 = 0.13. Its half-width is
    // therefore 0.04 where the orbit is narrow (0.3 * 0.13) but 0.11 at the far ends (0.82 *
    // 0.13).
    d = Union(d, std::fabs(e) * 0.3f - 0.04f);
  }
  return d;
}

float Mine(vec2 p) {
  float d = Circle(p, {0, 0}, 0.42f);
  for (int i = 0; i < 8; ++i) {
    const vec2 dir = Rotate({1, 0}, i * kPi * 0.25f);
    // The spikes start at 0.4, inside the body's radius of 0.42, so no gap shows between them.
    d = Union(d, Capsule(p, dir * 0.4f, dir * 0.7f, 0.07f));
    d = Union(d, Circle(p, dir * 0.74f, 0.1f));
  }
  return Subtract(d, Circle(p, {0, 0}, 0.14f));
}

float C4(vec2 p) {
  float d = Box(p, {0, -0.22f}, {0.72f, 0.42f}, 0.1f);
  d = Subtract(d, Box(p, {-0.33f, -0.22f}, {0.06f, 0.42f}));
  d = Subtract(d, Box(p, {0.33f, -0.22f}, {0.06f, 0.42f}));
  // The antenna starts at y = 0.2, level with the block's top edge, and ends under the knob.
  d = Union(d, Capsule(p, {0.45f, 0.2f}, {0.62f, 0.72f}, 0.045f));
  d = Union(d, Circle(p, {0.64f, 0.76f}, 0.09f));
  d = Subtract(d, Circle(p, {0.0f, -0.22f}, 0.12f));
  return d;
}

float Blackhole(vec2 p) {
  float core = Circle(p, {0, 0}, 0.26f);
  const vec2 q = Rotate(p, 0.35f);
  // The same flattened ring as in AntiMatter: distance from an ellipse, scaled by its short
  // half-axis, less the half-width of the band there.
  const float disc = std::fabs(glm::length(q / vec2(0.92f, 0.32f)) - 1.0f) * 0.32f - 0.05f;
  // The hole of 0.34 is cut from the disc before the core of 0.26 is added, which leaves a dark
  // gap of 0.08 between them. Cutting after the join would erase the core.
  float d = Union(Subtract(disc, Circle(p, {0, 0}, 0.34f)), core);
  d = Union(d, Arc(p, {0, 0}, 0.52f, 0.9f, 2.4f, 0.04f));
  d = Union(d, Arc(p, {0, 0}, 0.52f, 4.0f, 5.5f, 0.04f));
  return d;
}

// Shared by Vortex, which shrinks it to fit inside its arcs, and CategoryBeams, which uses it as
// it is.
float Bolt(vec2 p) {
  return Polygon(p, {{0.12f, 0.85f}, {-0.42f, 0.02f}, {-0.05f, 0.02f}, {-0.2f, -0.85f}, {0.42f, 0.08f}, {0.05f, 0.08f}});
}

float Vortex(vec2 p) {
  // At 1 / 1.25 of its size the bolt reaches 0.85 / 1.25 = 0.68 up and down, short of the arcs at
  // 0.78.
  float d = Bolt(p * 1.25f) / 1.25f;
  d = Union(d, Arc(p, {0, 0}, 0.78f, 0.3f, 2.6f, 0.05f));
  d = Union(d, Arc(p, {0, 0}, 0.78f, 3.45f, 5.75f, 0.05f));
  return d;
}

float Laser(vec2 p) {
  // The box is moved first and turned second, so it turns about its own centre; its long side then
  // lies along the diagonal beam.
  float emitter = Box(Rotate(p - vec2(-0.55f, -0.55f), -kPi * 0.25f), {0, 0}, {0.22f, 0.14f}, 0.05f);
  float beam = Capsule(p, {-0.35f, -0.35f}, {0.62f, 0.62f}, 0.06f);
  float flare = Circle(p, {0.66f, 0.66f}, 0.14f);
  return Union(Union(emitter, beam), flare);
}

float PlanetKiller(vec2 p) {
  float planet = Circle(p, {0.0f, -0.22f}, 0.58f);
  // The corners go down the left edge of the crack and back up the right. It runs from the top of
  // the globe at 0.36 to -0.82, just past the bottom at -0.80, so the globe falls in two.
  const float crack = Polygon(p, {{-0.1f, 0.36f}, {0.06f, 0.05f}, {-0.12f, -0.18f}, {0.1f, -0.5f}, {0.0f, -0.82f},
                                  {0.16f, -0.5f}, {-0.04f, -0.18f}, {0.14f, 0.05f}, {0.02f, 0.36f}});
  planet = Subtract(planet, crack);
  const float beam = Box(p, {0.0f, 0.62f}, {0.07f, 0.3f});
  // The slot is 0.16 wide to each side and the beam 0.07, which keeps 0.09 clear on both sides
  // where the beam meets the globe. The beam has to be joined after the slot is cut.
  return Union(Subtract(planet, Box(p, {0.0f, 0.5f}, {0.16f, 0.2f})), beam);
}

float Spaceworm(vec2 p) {
  // Larger than any distance in the icon, so the first circle replaces it.
  float d = 1e9f;
  for (int i = 0; i < 6; ++i) {
    // t goes from 0 at the head to 1 at the tail: x from 0.62 to -0.68, the radius from 0.24 to
    // 0.12, with the sine giving the bend.
    const float t = static_cast<float>(i) / 5.0f;
    const vec2 c{0.62f - t * 1.3f, 0.25f * std::sin(t * 5.5f) + 0.1f};
    d = Union(d, Circle(p, c, 0.24f - t * 0.12f));
  }
  // Eye and jaw of the head.
  d = Subtract(d, Circle(p, {0.7f, 0.22f}, 0.05f));
  d = Subtract(d, Polygon(p, {{0.86f, 0.08f}, {0.62f, 0.12f}, {0.86f, 0.0f}}));
  return d;
}

float Fighter(vec2 p) {
  // The corners go from the nose down the right side, across the tail and up the left; a change on
  // one side needs its mirror image on the other.
  float d = Polygon(p, {{0.0f, 0.82f}, {0.18f, 0.2f}, {0.72f, -0.32f}, {0.72f, -0.52f}, {0.16f, -0.36f},
                        {0.1f, -0.62f}, {-0.1f, -0.62f}, {-0.16f, -0.36f}, {-0.72f, -0.52f}, {-0.72f, -0.32f},
                        {-0.18f, 0.2f}});
  return Subtract(d, Box(p, {0.0f, 0.18f}, {0.05f, 0.16f}, 0.04f));
}

float Turret(vec2 p) {
  // The box begins at y = -0.45, the height of the circle's centre, so the upper half is left as a
  // dome.
  float base = Intersect(Circle(p, {0.0f, -0.45f}, 0.5f), Box(p, {0, -0.2f}, {0.6f, 0.25f}));
  base = Union(base, Box(p, {0, -0.6f}, {0.72f, 0.12f}, 0.05f));
  const float barrel = Capsule(p, {0.0f, -0.15f}, {0.55f, 0.55f}, 0.09f);
  return Union(base, barrel);
}

float CategoryProjectiles(vec2 p) {
  float d = Circle(p, {0.3f, -0.3f}, 0.3f);
  d = Union(d, Capsule(p, {0.05f, 0.05f}, {-0.7f, 0.7f}, 0.07f));
  d = Union(d, Capsule(p, {0.3f, 0.15f}, {-0.15f, 0.72f}, 0.055f));
  d = Union(d, Capsule(p, {-0.15f, -0.3f}, {-0.72f, 0.15f}, 0.055f));
  return d;
}

float CategoryCharges(vec2 p) {
  float d = Circle(p, {-0.1f, -0.18f}, 0.52f);
  d = Union(d, Box(p, {0.26f, 0.32f}, {0.13f, 0.12f}, 0.03f));
  // The fuse arc runs from the neck on its left end up to the spark, whose circle sits on its
  // upper end.
  d = Union(d, Arc(p, {0.56f, 0.46f}, 0.22f, 1.6f, 3.3f, 0.04f));
  d = Union(d, Circle(p, {0.56f, 0.74f}, 0.08f));
  // A highlight cut inside the upper left of the body: radius 0.33 against the body's 0.52.
  return Subtract(d, Arc(p, {-0.1f, -0.18f}, 0.33f, 1.9f, 2.9f, 0.05f));
}

float CategoryFields(vec2 p) {
  float d = Circle(p, {0, 0}, 0.16f);
  d = Union(d, Ring(p, {0, 0}, 0.42f, 0.06f));
  // The two arcs leave openings of about 0.7 radian at the left and right.
  d = Union(d, Arc(p, {0, 0}, 0.72f, 0.35f, 2.8f, 0.06f));
  d = Union(d, Arc(p, {0, 0}, 0.72f, 3.5f, 5.95f, 0.06f));
  return d;
}

float CategoryBeams(vec2 p) { return Bolt(p); }

float CategoryPilot(vec2 p) {
  float d = Box(p, {0, -0.6f}, {0.62f, 0.16f}, 0.1f);
  d = Union(d, Capsule(p, {0.0f, -0.5f}, {0.0f, 0.25f}, 0.08f));
  d = Union(d, Circle(p, {0.0f, 0.42f}, 0.26f));
  d = Union(d, Circle(p, {0.45f, -0.28f}, 0.11f));
  return d;
}

float Detonate(vec2 p) {
  std::vector<vec2> star;
  for (int i = 0; i < 16; ++i) {
    // Sixteen corners 22.5 degrees apart, alternately far and near, give eight points. The hole of
    // 0.2 stays well inside the near corners at 0.42.
    const float r = (i % 2 == 0) ? 0.86f : 0.42f;
    star.push_back(Rotate({0, r}, i * kPi / 8.0f));
  }
  return Subtract(Polygon(p, star), Circle(p, {0, 0}, 0.2f));
}

// Points to the right, at angle 0, while IndicatorArrow points up: code that turns them needs a
// different starting angle for each.
float AimArrow(vec2 p) {
  return Polygon(p, {{0.8f, 0.0f}, {-0.25f, 0.62f}, {-0.05f, 0.0f}, {-0.25f, -0.62f}});
}

float Close(vec2 p) {
  return Union(Capsule(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.1f), Capsule(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.1f));
}


float Back(vec2 p) {
  // All three strokes start at (-0.5, 0), and their round ends make the joint of the arrowhead.
  float d = Capsule(p, {-0.5f, 0.0f}, {0.55f, 0.0f}, 0.1f);
  d = Union(d, Capsule(p, {-0.5f, 0.0f}, {-0.05f, 0.45f}, 0.1f));
  return Union(d, Capsule(p, {-0.5f, 0.0f}, {-0.05f, -0.45f}, 0.1f));
}

float PlanetIcon(vec2 p) {
  float d = Circle(p, {0, 0}, 0.42f);
  // A ring around the globe, cut where the globe hides it.
  const vec2 q{p.x, p.y * 3.2f};
  // The cut covers the upper half only and has radius 0.5 against the globe's 0.42, so the far
  // side of the ring stops 0.08 short of the globe while the near side runs into it.
  const float ring = Subtract(Ring(q, {0, 0}, 0.78f, 0.12f), Intersect(Circle(p, {0, 0}, 0.5f), Box(p, {0, 0.3f}, {0.6f, 0.3f})));
  return Union(d, ring);
}

float Reset(vec2 p) {
  float d = Arc(p, {0, 0}, 0.55f, 0.9f, 6.0f, 0.1f);
  // The arrowhead is placed from the start of the arc, so the radius 0.55 and the angle 0.9 here
  // must change together with those in the Arc call.
  const vec2 tip = Rotate({0.55f, 0.0f}, 0.9f);
  return Union(d, Polygon(p, {tip + vec2{-0.32f, 0.02f}, tip + vec2{0.2f, 0.2f}, tip + vec2{0.16f, -0.34f}}));
}

float Eye(vec2 p) {
  // Squeezing x in the point widens the circles into ellipses: 0.46 / 0.55 = 0.84 to each side,
  // 0.46 up and down. The pupil is measured from p and stays round.
  const vec2 q{p.x * 0.55f, p.y};
  float d = Subtract(Circle(q, {0, 0}, 0.46f), Circle(q, {0, 0}, 0.34f));
  d = Intersect(d, Box(p, {0, 0}, {0.9f, 0.5f}));
  return Union(d, Circle(p, {0, 0}, 0.2f));
}

float Play(vec2 p) { return Polygon(p, {{-0.4f, -0.6f}, {0.65f, 0.0f}, {-0.4f, 0.6f}}); }

float Gear(vec2 p) {
  float d = Circle(p, {0, 0}, 0.5f);
  // The box lies along the axes, so the point is turned for each tooth. Teeth begin at 0.58 - 0.16
  // = 0.42, inside the wheel's radius of 0.5.
  for (int i = 0; i < 8; ++i) d = Union(d, Box(Rotate(p, -i * kPi / 4.0f), {0.0f, 0.58f}, {0.12f, 0.16f}, 0.03f));
  return Subtract(d, Circle(p, {0, 0}, 0.2f));
}

float Exit(vec2 p) {
  // The start comes to pi / 2 + 1 = 2.57 and the end to 2 pi + pi / 2 - 1 = 6.85: the ring is open
  // for one radian on each side of straight up, where the bar passes. The added 2 pi keeps the end
  // above the start.
  float d = Arc(p, {0, -0.05f}, 0.55f, -0.9f + kPi / 2.0f + 1.9f, 2.0f * kPi + kPi / 2.0f - 1.0f, 0.1f);
  return Union(d, Capsule(p, {0.0f, 0.0f}, {0.0f, 0.7f}, 0.1f));
}

// The common part of SoundOn and SoundOff, which keeps the horn in the same place when one icon is
// swapped for the other.
float Speaker(vec2 p) {
  return Union(Box(p, {-0.45f, 0.0f}, {0.14f, 0.2f}, 0.03f),
               Polygon(p, {{-0.4f, 0.2f}, {0.02f, 0.55f}, {0.02f, -0.55f}, {-0.4f, -0.2f}}));
}

float SoundOn(vec2 p) {
  float d = Speaker(p);
  d = Union(d, Arc(p, {0.0f, 0.0f}, 0.3f, -0.9f, 0.9f, 0.07f));
  return Union(d, Arc(p, {0.0f, 0.0f}, 0.55f, -0.9f, 0.9f, 0.07f));
}

float SoundOff(vec2 p) {
  float d = Speaker(p);
  d = Union(d, Capsule(p, {0.2f, -0.25f}, {0.65f, 0.25f}, 0.07f));
  return Union(d, Capsule(p, {0.2f, 0.25f}, {0.65f, -0.25f}, 0.07f));
}

// Extras: achievements, the review prompt and the outside links.
float Star(vec2 p) {
  std::vector<vec2> v;
  for (int i = 0; i < 10; ++i) {
    // Corner 0 is a far one straight up, so the star stands on two points. The corners go round
    // clockwise here and anticlockwise in Detonate.
    const float r = i % 2 == 0 ? 0.78f : 0.32f;
    v.push_back(Rotate({0.0f, r}, -i * kPi / 5.0f));
  }
  return Polygon(p, v);
}

float Trophy(vec2 p) {
  float cup = Intersect(Circle(p, {0.0f, 0.3f}, 0.48f), Box(p, {0.0f, 0.35f}, {0.5f, 0.4f}));
  // Each handle is a half circle centred near the side of the cup: the left one spans 90 to 270
  // degrees, the right one -90 to 90.
  cup = Union(cup, Arc(p, {-0.48f, 0.38f}, 0.2f, kPi * 0.5f, kPi * 1.5f, 0.05f));
  cup = Union(cup, Arc(p, {0.48f, 0.38f}, 0.2f, -kPi * 0.5f, kPi * 0.5f, 0.05f));
  cup = Union(cup, Box(p, {0.0f, -0.3f}, {0.07f, 0.2f}));
  return Union(cup, Box(p, {0.0f, -0.6f}, {0.36f, 0.1f}, 0.04f));
}

float Store(vec2 p) {
  float bag = Box(p, {0.0f, -0.2f}, {0.55f, 0.45f}, 0.08f);
  // The handle is a half circle centred at y = 0.25, the top edge of the bag (-0.2 + 0.45).
  bag = Union(bag, Arc(p, {0.0f, 0.25f}, 0.28f, 0.0f, kPi, 0.06f));
  return Subtract(bag, Polygon(p, {{-0.15f, -0.4f}, {-0.15f, 0.05f}, {0.22f, -0.17f}}));
}

float Chat(vec2 p) {
  float d = Box(p, {0.0f, 0.12f}, {0.7f, 0.45f}, 0.22f);
  d = Union(d, Polygon(p, {{-0.35f, -0.25f}, {-0.05f, -0.25f}, {-0.45f, -0.62f}}));
  for (int i = -1; i <= 1; ++i) d = Subtract(d, Circle(p, {i * 0.3f, 0.12f}, 0.08f));
  return d;
}

float Privacy(vec2 p) {
  float shield = Polygon(p, {{-0.55f, 0.55f}, {0.0f, 0.75f}, {0.55f, 0.55f}, {0.45f, -0.15f}, {0.0f, -0.75f},
                             {-0.45f, -0.15f}});
  // Body and shackle are joined first so that the padlock is cut from the shield as one piece.
  float lock = Union(Box(p, {0.0f, -0.1f}, {0.2f, 0.16f}, 0.03f), Arc(p, {0.0f, 0.08f}, 0.13f, 0.0f, kPi, 0.04f));
  return Subtract(shield, lock);
}

float Social(vec2 p) {
  float d = Ring(p, {0.0f, 0.0f}, 0.62f, 0.07f);
  d = Union(d, Circle(p, {-0.2f, 0.18f}, 0.1f));
  d = Union(d, Circle(p, {0.2f, 0.18f}, 0.1f));
  // From 207 to 333 degrees is the lower part of the circle, which makes the mouth smile.
  return Union(d, Arc(p, {0.0f, -0.02f}, 0.32f, kPi * 1.15f, kPi * 1.85f, 0.06f));
}

float Video(vec2 p) {
  float d = Box(p, {0.0f, 0.0f}, {0.72f, 0.5f}, 0.18f);
  return Subtract(d, Polygon(p, {{-0.18f, -0.26f}, {-0.18f, 0.26f}, {0.26f, 0.0f}}));
}

float Credits(vec2 p) {
  float page = Box(p, {0.0f, 0.0f}, {0.5f, 0.7f}, 0.06f);
  // Text lines at y = 0.4, 0.14, -0.12 and -0.38.
  for (int i = 0; i < 4; ++i) page = Subtract(page, Box(p, {0.0f, 0.4f - i * 0.26f}, {0.32f, 0.05f}));
  return page;
}

// A screen on a stand with a sparkle: picture quality.
float Graphics(vec2 p) {
  float d = Subtract(Box(p, {0.0f, 0.12f}, {0.72f, 0.5f}, 0.08f), Box(p, {0.0f, 0.12f}, {0.6f, 0.38f}, 0.02f));
  d = Union(d, Box(p, {0.0f, -0.5f}, {0.08f, 0.14f}));
  d = Union(d, Box(p, {0.0f, -0.66f}, {0.34f, 0.05f}, 0.04f));
  const float star = Polygon(p, {{0.0f, 0.42f}, {0.08f, 0.2f}, {0.3f, 0.12f}, {0.08f, 0.04f}, {0.0f, -0.18f},
                                 {-0.08f, 0.04f}, {-0.3f, 0.12f}, {-0.08f, 0.2f}});
  // The sparkle lies within the opening cut for the screen, so it is joined last; before that cut
  // it would vanish.
  return Union(d, star);
}

float PipOn(vec2 p) { return Circle(p, {0.0f, 0.0f}, 0.6f); }

float PipOff(vec2 p) { return Ring(p, {0.0f, 0.0f}, 0.52f, 0.09f); }

// The creator's tools.
float Terrain(vec2 p) {
  // Only the cap of a large circle is kept, a hill with its crest at 0.2. The mountain's base at
  // 0.05 lies below that curve, so the two join without a gap.
  float d = Intersect(Circle(p, {0.0f, -1.05f}, 1.25f), Box(p, {0.0f, -0.25f}, {0.85f, 0.55f}));
  d = Union(d, Polygon(p, {{-0.35f, 0.05f}, {0.05f, 0.62f}, {0.42f, 0.05f}}));
  return Subtract(d, Capsule(p, {-0.62f, -0.42f}, {0.62f, -0.42f}, 0.05f));
}

float Heat(vec2 p) {
  float d = Circle(p, {0.0f, -0.28f}, 0.4f);
  d = Union(d, Polygon(p, {{-0.38f, -0.12f}, {0.02f, 0.82f}, {0.38f, -0.12f}}));
  // The inner flame repeats the outer one's circle and triangle at a smaller size, joined before
  // the cut.
  return Subtract(d, Union(Circle(p, {0.0f, -0.4f}, 0.17f), Polygon(p, {{-0.15f, -0.36f}, {0.0f, 0.05f}, {0.15f, -0.36f}})));
}

float Brush(vec2 p) {
  float d = Capsule(p, {0.05f, 0.05f}, {0.6f, 0.6f}, 0.09f);
  d = Union(d, Polygon(p, {{-0.12f, -0.12f}, {0.14f, 0.14f}, {-0.2f, 0.2f}, {-0.72f, -0.72f}, {-0.2f, -0.34f}}));
  return d;
}

float Undo(vec2 p) {
  // Mirrors the picture left to right without changing distances. The arc and the arrowhead, which
  // has the same offsets as in Reset, must both be measured from q.
  const vec2 q{-p.x, p.y};
  float d = Arc(q, {0, 0}, 0.5f, 0.9f, 4.4f, 0.1f);
  const vec2 tip = Rotate({0.5f, 0.0f}, 0.9f);
  return Union(d, Polygon(q, {tip + vec2{-0.32f, 0.02f}, tip + vec2{0.2f, 0.2f}, tip + vec2{0.16f, -0.34f}}));
}

float Save(vec2 p) {
  float d = Box(p, {0, 0}, {0.6f, 0.6f}, 0.08f);
  d = Subtract(d, Box(p, {0.0f, 0.36f}, {0.32f, 0.16f}, 0.02f));
  d = Subtract(d, Box(p, {0.0f, -0.3f}, {0.4f, 0.2f}, 0.04f));
  // This tab stands inside the upper slot, so it has to come after that slot is cut.
  return Union(d, Box(p, {0.14f, 0.36f}, {0.07f, 0.1f}));
}

float Load(vec2 p) {
  float d = Box(p, {0.0f, -0.12f}, {0.7f, 0.45f}, 0.08f);
  d = Union(d, Box(p, {-0.4f, 0.35f}, {0.3f, 0.12f}, 0.06f));
  return Subtract(d, Box(p, {0.0f, 0.2f}, {0.62f, 0.05f}));
}

// The level bar has the same measures as Minus, so the two icons match side by side.
float Plus(vec2 p) { return Union(Box(p, {0, 0}, {0.55f, 0.13f}, 0.04f), Box(p, {0, 0}, {0.13f, 0.55f}, 0.04f)); }

float Minus(vec2 p) { return Box(p, {0, 0}, {0.55f, 0.13f}, 0.04f); }
// Factions: a badge each, readable at a thumb's width.
float FactionWardens(vec2 p) {
  float d = Polygon(p, {{0.0f, 0.82f}, {0.66f, 0.5f}, {0.6f, -0.2f}, {0.0f, -0.82f}, {-0.6f, -0.2f}, {-0.66f, 0.5f}});
  // Cutting a smaller shield leaves a rim; the chevron joined afterwards stands free inside it.
  d = Subtract(d, Polygon(p, {{0.0f, 0.62f}, {0.48f, 0.38f}, {0.44f, -0.12f}, {0.0f, -0.6f}, {-0.44f, -0.12f},
                              {-0.48f, 0.38f}}));
  return Union(d, Polygon(p, {{0.0f, 0.3f}, {0.3f, 0.0f}, {0.3f, -0.18f}, {0.0f, 0.1f}, {-0.3f, -0.18f}, {-0.3f, 0.0f}}));
}

float FactionEmber(vec2 p) {
  float d = Polygon(p, {{0.0f, 0.86f}, {0.22f, 0.36f}, {0.52f, 0.52f}, {0.5f, -0.2f}, {0.0f, -0.78f}, {-0.5f, -0.2f},
                        {-0.52f, 0.52f}, {-0.22f, 0.36f}});
  return Subtract(d, Polygon(p, {{0.0f, 0.22f}, {0.2f, -0.2f}, {0.0f, -0.5f}, {-0.2f, -0.2f}}));
}

float FactionAzure(vec2 p) {
  float d = Ring(p, {0, 0}, 0.66f, 0.08f);
  d = Union(d, Polygon(p, {{0.0f, 0.46f}, {0.12f, 0.12f}, {0.46f, 0.0f}, {0.12f, -0.12f}, {0.0f, -0.46f},
                           {-0.12f, -0.12f}, {-0.46f, 0.0f}, {-0.12f, 0.12f}}));
  return d;
}

float FactionVerdant(vec2 p) {
  float d = Capsule(p, {0.0f, -0.8f}, {0.0f, 0.6f}, 0.07f);
  for (int i = 0; i < 3; ++i) {
    // Going up, the branches start at y = -0.4, 0 and 0.4 and shrink from 0.55 to 0.43 to 0.31,
    // each ending 0.3 higher than it starts.
    const float y = -0.4f + i * 0.4f;
    const float len = 0.55f - i * 0.12f;
    d = Union(d, Capsule(p, {0.0f, y}, {len, y + 0.3f}, 0.07f));
    d = Union(d, Capsule(p, {0.0f, y}, {-len, y + 0.3f}, 0.07f));
  }
  return Union(d, Circle(p, {0.0f, 0.72f}, 0.13f));
}

float FactionUmbral(vec2 p) {
  float d = Subtract(Circle(p, {0.0f, 0.0f}, 0.74f), Circle(p, {0.3f, 0.18f}, 0.6f));
  // The star lies partly in the area taken out to make the crescent, so it can only be joined
  // after that cut.
  return Union(d, Polygon(p, {{0.42f, -0.05f}, {0.5f, -0.3f}, {0.74f, -0.38f}, {0.5f, -0.46f}, {0.42f, -0.7f},
                              {0.34f, -0.46f}, {0.1f, -0.38f}, {0.34f, -0.3f}}));
}

// Ship classes: one hull, more of it the heavier the class.
float ClassFighter(vec2 p) { return Polygon(p, {{0.0f, 0.7f}, {0.5f, -0.5f}, {0.0f, -0.25f}, {-0.5f, -0.5f}}); }

float ClassGunship(vec2 p) {
  float d = Polygon(p, {{0.0f, 0.78f}, {0.3f, 0.1f}, {0.7f, -0.3f}, {0.62f, -0.62f}, {0.0f, -0.4f}, {-0.62f, -0.62f},
                        {-0.7f, -0.3f}, {-0.3f, 0.1f}});
  return Subtract(d, Capsule(p, {0.0f, 0.3f}, {0.0f, -0.2f}, 0.06f));
}

float ClassFrigate(vec2 p) {
  float d = Box(p, {0.0f, -0.05f}, {0.3f, 0.7f}, 0.14f);
  d = Union(d, Box(p, {0.0f, -0.3f}, {0.75f, 0.2f}, 0.08f));
  return Subtract(d, Box(p, {0.0f, 0.3f}, {0.1f, 0.2f}, 0.05f));
}

float ClassBattleship(vec2 p) {
  float d = Polygon(p, {{0.0f, 0.88f}, {0.32f, 0.5f}, {0.42f, -0.7f}, {-0.42f, -0.7f}, {-0.32f, 0.5f}});
  d = Union(d, Box(p, {0.0f, -0.2f}, {0.82f, 0.16f}, 0.06f));
  d = Subtract(d, Circle(p, {0.0f, 0.25f}, 0.1f));
  return Subtract(d, Circle(p, {0.0f, -0.2f}, 0.08f));
}

float CategoryShips(vec2 p) {
  // The centre is subtracted before scaling, so the offsets are in this icon's units. The
  // gunship's left edge falls at 0.18 - 0.7 / 1.5 = -0.29 and the fighter's right edge at -0.5 +
  // 0.5 / 2.6 = -0.31, so they do not touch.
  float d = ClassGunship((p - vec2(0.18f, 0.12f)) * 1.5f) / 1.5f;
  return Union(d, ClassFighter((p - vec2(-0.5f, -0.38f)) * 2.6f) / 2.6f);
}

// The stick: its base (a rim with a chevron at each of the four pushes), the rings that trail
// the node, and the node under the thumb with a grip groove.
float StickBase(vec2 p) {
  float d = Ring(p, {0.0f, 0.0f}, 0.9f, 0.035f);
  d = Union(d, Ring(p, {0.0f, 0.0f}, 0.45f, 0.015f));
  for (int i = 0; i < 4; ++i) {
    // The first mark lies on the right; turning the point by quarter turns repeats it at the other
    // three sides, between the rings at 0.45 and 0.9.
    const vec2 q = Rotate(p, -i * kPi * 0.5f);
    d = Union(d, Polygon(q, {{0.66f, -0.1f}, {0.8f, 0.0f}, {0.66f, 0.1f}}));
  }
  return d;
}

float StickRing(vec2 p) { return Ring(p, {0.0f, 0.0f}, 0.86f, 0.07f); }

float StickNode(vec2 p) {
  const float d = Circle(p, {0.0f, 0.0f}, 0.86f);
  return Subtract(d, Ring(p, {0.0f, 0.0f}, 0.5f, 0.05f));
}

// Fire buttons: a crosshair for the main gun, a missile for the second weapon.
float FirePrimary(vec2 p) {
  float d = Ring(p, {0.0f, 0.0f}, 0.5f, 0.07f);
  for (int i = 0; i < 4; ++i) {
    const vec2 dir = Rotate({1, 0}, i * kPi * 0.5f);
    // The ticks run from 0.3 to 0.82 and so cross the ring at 0.5.
    d = Union(d, Capsule(p, dir * 0.3f, dir * 0.82f, 0.06f));
  }
  return Union(d, Circle(p, {0.0f, 0.0f}, 0.1f));
}

float FireSecondary(vec2 p) {
  const float missile = Missile(Rotate(p, kPi * 0.25f) * 1.25f) / 1.25f;
  // The arc covers 72 to 198 degrees, to the upper left, clear of the nose, which points to the
  // upper right.
  return Union(missile, Arc(p, {0.0f, 0.0f}, 0.82f, kPi * 0.4f, kPi * 1.1f, 0.05f));
}

// Ship indicators: a hexagonal frame round the ship, the faction's corner tab, the rim arrow
// (pointing up; the indicator turns it), the player's own mark and the piloting crosshair.
float IndicatorOutline(vec2 p) {
  std::vector<vec2> outer, inner;
  for (int i = 0; i < 6; ++i) {
    // Corner 0 is straight up, so the hexagon stands on a point. With corners at 0.92 and 0.8 the
    // frame is 0.12 * cos(30 degrees) = 0.10 thick along its sides.
    const vec2 dir = Rotate({0.0f, 1.0f}, static_cast<float>(i) * kPi / 3.0f);
    outer.push_back(dir * 0.92f);
    inner.push_back(dir * 0.8f);
  }
  return Subtract(Polygon(p, outer), Polygon(p, inner));
}

// Fills the upper left corner, out to the same 0.92 as the hexagon's corners.
float IndicatorCorner(vec2 p) { return Polygon(p, {{-0.92f, 0.92f}, {-0.2f, 0.92f}, {-0.92f, 0.2f}}); }

float IndicatorArrow(vec2 p) {
  return Polygon(p, {{0.0f, 0.85f}, {0.7f, -0.45f}, {0.0f, -0.1f}, {-0.7f, -0.45f}});
}

float IndicatorPlayer(vec2 p) {
  float d = Polygon(p, {{0.0f, 0.85f}, {0.6f, 0.0f}, {0.0f, -0.85f}, {-0.6f, 0.0f}});
  d = Subtract(d, Polygon(p, {{0.0f, 0.6f}, {0.4f, 0.0f}, {0.0f, -0.6f}, {-0.4f, 0.0f}}));
  return Union(d, Circle(p, {0.0f, 0.0f}, 0.16f));
}

float Crosshair(vec2 p) {
  float d = Ring(p, {0.0f, 0.0f}, 0.62f, 0.05f);
  for (int i = 0; i < 4; ++i) {
    // The extra 45 degrees puts the ticks on the diagonals, which tells this mark from the upright
    // cross of FirePrimary.
    const vec2 dir = Rotate({1, 0}, i * kPi * 0.5f + kPi * 0.25f);
    d = Union(d, Capsule(p, dir * 0.45f, dir * 0.88f, 0.05f));
  }
  return Union(d, Circle(p, {0.0f, 0.0f}, 0.07f));
}

}  // namespace

// A shape can be reached from outside only through its row here. The table is built on the first
// call and lives until the program ends, so the reference may be kept.
const std::vector<IconShape>& AllIcons() {
  static const std::vector<IconShape> icons = {
      {"meteor", Meteor},
      {"energy_orb", EnergyOrb},
      {"homing_missile", HomingMissile},
      {"missile_pod", MissilePod},
      {"antimatter", AntiMatter},
      {"mine", Mine},
      {"c4", C4},
      {"blackhole", Blackhole},
      {"vortex", Vortex},
      {"laser", Laser},
      {"planet_killer", PlanetKiller},
      {"spaceworm", Spaceworm},
      {"fighter", Fighter},
      {"turret", Turret},
      {"category_projectiles", CategoryProjectiles},
      {"category_charges", CategoryCharges},
      {"category_fields", CategoryFields},
      {"category_beams", CategoryBeams},
      {"category_pilot", CategoryPilot},
      {"category_ships", CategoryShips},
      {"faction_wardens", FactionWardens},
      {"faction_ember", FactionEmber},
      {"faction_azure", FactionAzure},
      {"faction_verdant", FactionVerdant},
      {"faction_umbral", FactionUmbral},
      {"class_fighter", ClassFighter},
      {"class_gunship", ClassGunship},
      {"class_frigate", ClassFrigate},
      {"class_battleship", ClassBattleship},
      {"detonate", Detonate},
      {"aim_arrow", AimArrow},
      {"close", Close},
      {"back", Back},
      {"planet", PlanetIcon},
      {"reset", Reset},
      {"eye", Eye},
      {"play", Play},
      {"settings", Gear},
      {"exit", Exit},
      {"sound_on", SoundOn},
      {"sound_off", SoundOff},
      {"star", Star},
      {"trophy", Trophy},
      {"store", Store},
      {"chat", Chat},
      {"privacy", Privacy},
      {"social", Social},
      {"video", Video},
      {"credits", Credits},
      {"graphics", Graphics},
      {"pip_on", PipOn},
      {"pip_off", PipOff},
      {"terrain", Terrain},
      {"heat", Heat},
      {"brush", Brush},
      {"undo", Undo},
      {"save", Save},
      {"load", Load},
      {"plus", Plus},
      {"minus", Minus},
      {"stick_base", StickBase},
      {"stick_ring", StickRing},
      {"stick_node", StickNode},
      {"fire_primary", FirePrimary},
      {"fire_secondary", FireSecondary},
      {"indicator_outline", IndicatorOutline},
      {"indicator_corner", IndicatorCorner},
      {"indicator_arrow", IndicatorArrow},
      {"indicator_player", IndicatorPlayer},
      {"crosshair", Crosshair},
  };
  return icons;
}

}  // namespace icongen
