#pragma once
// How the factions regard each other: one opinion from -100 to 100 per unordered pair (below 0
// they are enemies), seeded whenever a game scene is set up and lowered as one faction's
// weapons hit another's ships. It owns the list of factions, indexed by ID, and at the end of
// a frame in which opinions changed asks the affected ships to refresh their indicators.
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "game/ai/Faction.h"
#include "game/ai/ShipAssets.h"
#include "game/foundation/Singleton.h"

class AllegianceManager : public Quillon::Utilities::Singleton<AllegianceManager> {
 public:
  using Faction = Quillon::AI::Faction;
  using FactionOpinionChanged = void(int factionID);

  // Starting opinions; empty: the ones the shipped opinion table holds.
  std::vector<Quillon::AI::StartingOpinion> factionOpinions;

  static inline std::vector<const Faction*> allFactions;
  // Keyed by (larger ID, smaller ID).
  static inline std::map<std::pair<int, int>, float> factionOpinion;
  // Ships subscribe while active; the manager itself never raises it.
  static inline engine::Event<int> onFactionOpinionChangeE;

  // Faction IDs whose ships refresh their indicators at the end of this frame.
  std::vector<int> _updateList;

  // Rebuilds the faction list and the opinion table from the shipped assets.
  void Initialise();
  // The same from given factions (in load order) and starting opinions.
  void Initialise(std::span<const Faction* const> loaded, std::span<const Quillon::AI::StartingOpinion> opinions);

  // The faction with that ID, or none when there is no such faction.
  static const Faction* GetFactionDetails(int factionID);
  // 100 for a faction about itself; 0 for a pair with no entry.
  static float CheckFactionOpinion(int factionAID, int factionBID);
  static void UpdateOpinion(int factionAID, int factionBID, float change);

  // Ship indicator refreshes run so far (the end-of-frame walk's count), for tests and reports.
  int indicatorRefreshes() const { return indicatorRefreshes_; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void _UpdateOpinion(int factionAID, int factionBID, float change);
  int indicatorRefreshes_ = 0;
};
