#pragma once
// The creator's manager: makes the editable planet when a creation scenario opens, holds the
// brush (tool, direction, size) the creation panel sets, paints strokes while a borrowed loop
// sound fades in and out, undoes the last stroke, turns the drawing into an ordinary
// destructible planet (Play), and moves drawings in and out as PNG maps.
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "engine/codec/Bytes.h"
#include "engine/codec/Result.h"
#include "engine/core/Core.h"
#include "game/creation/PaintPlanet.h"
#include "game/creation/PaintType.h"
#include "game/foundation/Singleton.h"
#include "game/voxel/VoxelImage.h"
#include "game/weapons/PlanetBrush.h"

namespace engine {
class AudioSource;
class Texture2D;
namespace ui {
class Image;
}
}  // namespace engine
class PaintPlanet;
class VoxelSpawner;

class CreationController : public Quillon::Utilities::Singleton<CreationController>,
                           public Quillon::Weapons::PlanetBrush {
 public:
  using PaintType = ::PaintType;
  static constexpr int kSlotCount = 3;
  static constexpr float kFadeRate = 5.0f;  // volume per second: 0.2 s in and out
  static constexpr float kMinimumRange = 1.0f;
  static constexpr float kMaximumRange = 40.0f;

  const engine::Template* customPlanet = nullptr;  // the editable planet (a PaintPlanet)
  const engine::Template* spawner = nullptr;       // the body made from a drawing (spawnOnAwake off)
  engine::Ref<engine::ui::Image> _paintTextureColour;
  std::string _paintVoxelColourSound = "brush_colour_loop";
  std::string _paintVoxelHeatSound = "brush_heat_loop";
  std::string _craftVoxelSound = "brush_craft_loop";

  // Class-wide: the brush keeps its size and direction for the life of the process.
  static inline engine::Ref<PaintPlanet> currentCustomPlanet;
  static inline float range = 10.0f;
  static inline float intensity = 1.0f;
  static inline VoxelImage planetMap;
  static inline std::shared_ptr<engine::Texture2D> planetColour;
  // Raised when editing starts or ends, the tool changes or undo becomes (un)available.
  static inline engine::Event<> onCreationStateChangedE;

  engine::Ref<engine::SceneObject> planetParentTransform;
  PaintType _paintType = PaintType::CraftVoxel;
  engine::Ref<engine::AudioSource> capturedAudioSource;
  bool painted = false;
  // The body Play made, until the scenario changes.
  engine::Ref<VoxelSpawner> playedPlanet;

  void SpawnNewCustomPlanet(engine::SceneObject* planetParent);
  static void PaintCustomPlanet(glm::vec2 position);
  void PaintAt(glm::vec2 position) override { PaintCustomPlanet(position); }
  void PlaySoundEffect();
  // Play: false when there is no drawing to play.
  bool SpawnVoxelPlanet();
  static void PopulatePlanetMap();

  static void SetIntensity(int intensityChange);
  // Sizes below 1 are raised to 1 (a zero radius has no falloff); not a number keeps the size.
  static void SetRange(float value);
  void SetTool(PaintType tool, int direction);
  void AddHeat() { SetTool(PaintType::PaintHeat, 1); }
  void RemoveHeat() { SetTool(PaintType::PaintHeat, -1); }
  void AddPaintVoxel() { SetTool(PaintType::CraftVoxel, 1); }
  void RemovePaintVoxel() { SetTool(PaintType::CraftVoxel, -1); }
  void AddPaintVoxelTextureColour() { SetTool(PaintType::PaintVoxelTextureColour, 1); }
  void RemovePaintVoxelTextureColour() { SetTool(PaintType::PaintVoxelTextureColour, -1); }

  // Editing means an editable planet exists: after Play the brush tools and saving are off.
  static bool IsEditing() { return static_cast<bool>(currentCustomPlanet); }
  bool CanUndo() const;
  bool UndoLastStroke();
  static bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
  // Saves the drawing and its preview into a slot (0..2); the status says whether both were
  // stored. Nothing is written for another slot or when nothing is being edited.
  engine::codec::Status SaveCustomPlanet(int slot);
  // Loads a slot into the editable planet, making one when Play had ended editing. An empty or
  // damaged slot changes nothing (a damaged one is logged).
  bool LoadCustomPlanet(int slot);
  // The slot's preview as PNG bytes: the preview camera's picture of the planet, or, where no
  // GPU draws one (headless runs), PreviewPng's picture of the drawing (logged once).
  static engine::codec::Bytes TakePreview(const PaintPlanet& planet);
  // A small picture of the drawing (its colours where it is solid) as PNG bytes, drawn on the CPU.
  static engine::codec::Bytes PreviewPng(const PaintCanvas& canvas);

  // The drawing as the map files of a scenario body: `stem`_map.png (red density, green heat,
  // blue channel) and `stem`_colour.png. False (logged) when nothing is edited or a file fails.
  bool ExportPlanetMaps(const std::filesystem::path& folder, const std::string& stem) const;
  // Reads such files back into an editable planet, making one when Play had ended editing.
  bool ImportPlanetMaps(const std::filesystem::path& folder, const std::string& stem);
  // Where the creator's map files go: the player's data folder.
  static std::filesystem::path MapFolder();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void StopSound();
  bool strokeActive_ = false;
};
