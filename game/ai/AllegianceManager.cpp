#include "game/ai/AllegianceManager.h"

#include <algorithm>

#include "game/ai/Ship.h"

using Quillon::AI::Ship;
using Quillon::AI::ShipLibrary;
using Quillon::AI::StartingOpinion;

namespace {
std::pair<int, int> Key(int a, int b) { return {std::max(a, b), std::min(a, b)}; }
}  // namespace

void AllegianceManager::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  _updateList.reserve(16);
}

void AllegianceManager::OnDestroy() {
  const bool registered = instance() == this;
  Singleton::OnDestroy();
  if (!registered) return;
  allFactions.clear();
  factionOpinion.clear();
}

void AllegianceManager::Initialise() {
  const ShipLibrary& library = ShipLibrary::Shared();
  Initialise(library.loadedFactions(),
             factionOpinions.empty() ? std::span<const StartingOpinion>(library.startingOpinions())
                                     : std::span<const StartingOpinion>(factionOpinions));
}

void AllegianceManager::Initialise(std::span<const Faction* const> loaded, std::span<const StartingOpinion> opinions) {
  allFactions.clear();
  factionOpinion.clear();
  _updateList.clear();
  allFactions = Quillon::AI::OrderFactionsById(loaded);
  for (const StartingOpinion& o : opinions) {
    if (o.factionA == o.factionB) {
      engine::Log::Warn("Starting opinion of faction {} about itself ({}) is not stored; skipped", o.factionA, o.source);
      continue;
    }
    // A second entry for a pair is an authoring slip: keeping the first and going on leaves
    // every other relation as written, where stopping would leave them all neutral.
    auto [it, added] = factionOpinion.emplace(Key(o.factionA, o.factionB), o.opinion);
    if (!added)
      engine::Log::Error("Starting opinion between factions {} and {} is given twice ({}); keeping {}", o.factionA,
                         o.factionB, o.source, it->second);
  }
  // The faction panel is told here once it exists.
}

const AllegianceManager::Faction* AllegianceManager::GetFactionDetails(int factionID) {
  if (factionID < 0 || static_cast<size_t>(factionID) >= allFactions.size()) return nullptr;
  return allFactions[static_cast<size_t>(factionID)];
}

float AllegianceManager::CheckFactionOpinion(int factionAID, int factionBID) {
  if (factionAID == factionBID) return 100.0f;
  auto it = factionOpinion.find(Key(factionAID, factionBID));
  return it == factionOpinion.end() ? 0.0f : it->second;
}

void AllegianceManager::UpdateOpinion(int factionAID, int factionBID, float change) {
  if (AllegianceManager* m = instance())
    m->_UpdateOpinion(factionAID, factionBID, change);
  else {
    // Without a manager the table still changes; nobody is there to refresh indicators.
    float& v = factionOpinion[Key(factionAID, factionBID)];
    v = std::clamp(v + change, -100.0f, 100.0f);
  }
}

void AllegianceManager::_UpdateOpinion(int factionAID, int factionBID, float change) {
  float& value = factionOpinion[Key(factionAID, factionBID)];
  const float old = value;
  const float now = std::clamp(old + change, -100.0f, 100.0f);
  value = now;
  int chosen = -1;
  bool any = false;
  if ((old >= 0.0f && now < 0.0f) || (old < 0.0f && now >= 0.0f)) {
    chosen = factionAID;
    any = true;
  } else if (old <= 0.0f && now <= 0.0f) {
    chosen = factionBID;
    any = true;
  }
  if (any && std::find(_updateList.begin(), _updateList.end(), chosen) == _updateList.end())
    _updateList.push_back(chosen);
  // Crossing 50 turns allies neutral (or back) without touching 0: both sides' ships recolour.
  if ((old > 50.0f) != (now > 50.0f))
    for (int id : {factionAID, factionBID})
      if (std::find(_updateList.begin(), _updateList.end(), id) == _updateList.end()) _updateList.push_back(id);
}

void AllegianceManager::LateUpdate() {
  if (_updateList.empty()) return;
  // One walk however many changes the frame made; pooled ships too, so they come out right.
  for (const auto& [key, ref] : Ship::GetDictionary()) {
    Ship* ship = ref.get();
    if (!ship) continue;
    const int id = ship->FactionID();
    if (id == Ship::kNoFaction) continue;
    if (std::find(_updateList.begin(), _updateList.end(), id) == _updateList.end()) continue;
    ship->UpdateIndicator();
    ++indicatorRefreshes_;
  }
  _updateList.clear();
}
