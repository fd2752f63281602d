#pragma once
// The ship classes, ship data and factions, loaded from JSON under the resources folder and
// validated: every problem is logged with the file and the member at fault, and what cannot be
// used is left out, so one bad file never takes the fleets down with it.
//
//   ScriptableObjects/ShipClasses/*.json  {"shipClass": "Fighter", "icon": "class_fighter"}
//   ScriptableObjects/Ships/*.json        a ShipData; outlines as [[x, y], ...] in ship units
//   ScriptableObjects/Factions/*.json     {"factionName", "nameKey", "ID", "icon", "colour", "shipData": [names]}
//   ScriptableObjects/FactionOpinions.json the starting opinions, by faction ID
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/codec/Json.h"
#include "engine/core/Template.h"
#include "game/ai/Faction.h"
#include "game/ai/ShipClass.h"
#include "game/ai/ShipData.h"

namespace engine {
class Resources;
class Mesh;
struct Sprite;
}  // namespace engine

namespace Quillon::AI {

inline constexpr const char* kFactionFolder = "ScriptableObjects/Factions";
inline constexpr const char* kShipDataFolder = "ScriptableObjects/Ships";
inline constexpr const char* kShipClassFolder = "ScriptableObjects/ShipClasses";
inline constexpr const char* kFactionOpinionsFile = "ScriptableObjects/FactionOpinions.json";

// A starting opinion between two factions, by ID.
struct StartingOpinion {
  int factionA = 0;
  int factionB = 0;
  float opinion = 0.0f;
  std::string source;  // file, for logs
};

// At least three points, all finite, enclosing some area.
bool IsUsableOutline(std::span<const glm::vec2> points);
// The shield's mesh over its outline: a centre and rings out to the outline, so hits can light
// the part near them; green holds how far out a vertex lies (0 centre, 1 rim), red the glow.
std::shared_ptr<engine::Mesh> BuildShieldMesh(std::span<const glm::vec2> outline);

// Where the ship generator writes its sprites (NAME.png).
std::string GeneratedShipFolder();
// A sprite the ship generator drew, origin at its centre; null (logged with `where`) when it
// cannot be read.
std::shared_ptr<engine::Sprite> LoadGeneratedShipSprite(const std::string& name, const std::string& where);

// Factions in the order of their IDs, as the opinion table and indicators index them: a
// duplicate ID keeps the first (the rest are logged and left out); a faction whose ID is
// negative or leaves a gap is logged and left out, so index = ID always holds.
std::vector<const Faction*> OrderFactionsById(std::span<const Faction* const> loaded);

class ShipLibrary {
 public:
  // Loaded once from the shared resources, with the sprites the ship generator made and the
  // effects the ship content registered.
  static ShipLibrary& Shared();
  // Effects ShipData may name as "destroyedEffect"; set before the first Shared().
  static inline std::map<std::string, const engine::Template*, std::less<>> effects;

  // Replaces what was loaded. `spriteFolder` holds the generated hull sprites (NAME.png).
  void Load(const engine::Resources& resources, const std::string& spriteFolder);

  // One asset from JSON; `source` names the file in logs. Null when it cannot be used.
  const ShipClass* AddShipClass(const engine::codec::Json& json, const std::string& source);
  const ShipData* AddShipData(const engine::codec::Json& json, const std::string& source,
                              const std::string& spriteFolder = {});
  const Faction* AddFaction(const engine::codec::Json& json, const std::string& source);
  void AddOpinions(const engine::codec::Json& json, const std::string& source);

  const ShipClass* FindShipClass(std::string_view name) const;
  const ShipData* FindShipData(std::string_view name) const;
  // Every faction that loaded, in load order (file names sorted), before ordering by ID.
  const std::vector<const Faction*>& loadedFactions() const { return loadedFactions_; }
  const std::vector<StartingOpinion>& startingOpinions() const { return opinions_; }
  const std::vector<std::unique_ptr<ShipData>>& shipData() const { return shipData_; }

 private:
  std::vector<std::unique_ptr<ShipClass>> classes_;
  std::vector<std::unique_ptr<ShipData>> shipData_;
  std::vector<std::unique_ptr<Faction>> factions_;
  std::vector<const Faction*> loadedFactions_;
  std::vector<StartingOpinion> opinions_;
};

}  // namespace Quillon::AI
