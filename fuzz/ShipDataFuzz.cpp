// Ship classes, ship data, factions and their starting opinions, as a mod ships them. One
// document goes to every loader; what a loader keeps is usable: numbers finite, outlines
// usable or left empty, a faction's ID from 0, opinions between IDs from 0 and within -100..100.
// What it refuses is null, never a throw.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/codec/Json.h"
#include "game/ai/Faction.h"
#include "game/ai/ShipAssets.h"
#include "game/ai/ShipClass.h"
#include "game/ai/ShipData.h"

namespace {

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

void CheckShip(const Quillon::AI::ShipData& d) {
  for (float f : {d.scale, d.weight, d.repathRate, d.rotationSpeed, d.movementSpeed, d.sensorPingRate,
                  d.alertStatePeriod, d.fireRate, d.force, d.angleBeforeFiring, d.firingRange, d.maxHealth,
                  d.maxShield, d.inRangeBeforeTimerStartToDisengage, d.timeBeforeDisengageRndTimeLower,
                  d.timeBeforeDisengageRndTimeUpper, d.outOfRangeBeforeReEngage, d.reEngageFailSafeTime,
                  d.EvasiveSphereRadius, d.EvasiveTargetSphereRadius, d.objectInFrontDistanceBeforeReverse})
    VC_FUZZ_CHECK(std::isfinite(f));
  VC_FUZZ_CHECK(d.scale > 0.0f);
  for (const auto* list : {&d.polygonPoints, &d.shieldPoints, &d.shootPoints, &d.trailPoints})
    for (glm::vec2 p : *list) VC_FUZZ_CHECK(Finite(p));
  VC_FUZZ_CHECK(d.polygonPoints.empty() || Quillon::AI::IsUsableOutline(d.polygonPoints));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = engine::codec::ParseJson(std::string(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  const engine::codec::Json& json = parsed.Value();
  Quillon::AI::ShipLibrary library;
  if (const ShipClass* c = library.AddShipClass(json, "fuzz.json"))
    VC_FUZZ_CHECK(library.FindShipClass(c->shipClass) != nullptr || c->shipClass.empty());
  if (const Quillon::AI::Faction* f = library.AddFaction(json, "fuzz.json")) {
    VC_FUZZ_CHECK(f->ID >= 0);
    VC_FUZZ_CHECK(std::isfinite(f->colour.r) && std::isfinite(f->colour.g) && std::isfinite(f->colour.b) &&
                  std::isfinite(f->colour.a));
  }
  if (const Quillon::AI::ShipData* d = library.AddShipData(json, "fuzz.json")) CheckShip(*d);
  library.AddOpinions(json, "fuzz.json");
  for (const Quillon::AI::StartingOpinion& o : library.startingOpinions()) {
    VC_FUZZ_CHECK(std::isfinite(o.opinion) && o.opinion >= -100.0f && o.opinion <= 100.0f);
    VC_FUZZ_CHECK(o.factionA >= 0 && o.factionB >= 0);
  }
  return 0;
}
