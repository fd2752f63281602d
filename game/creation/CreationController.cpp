/*
 * Runs the planet creator, from a blank drawing through painting, undo, saving and export to the
 * body that is played. At most one drawing is current: SpawnNewCustomPlanet makes it, and
 * SpawnVoxelPlanet copies out its maps, destroys it and starts a voxel body in its place. Loading
 * or importing after that removes the played body and opens a new drawing. Painting sets a flag
 * that LateUpdate reads and clears each frame, which is how strokes end and the brush sound fades.
 * Changes of state are announced through one event so that listeners can refresh.
 */
#include "game/creation/CreationController.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioSoundBank.h"
#include "engine/codec/Png.h"
#include "game/creation/PaintPlanet.h"
#include "game/creation/PaintPlanetSaveData.h"
#include "game/creation/ScreenshotCamera.h"
#include "game/settings/SaveGame.h"
#include "game/foundation/Service.h"
#include "game/voxel/VoxelSpawner.h"
#include "game/weapons/WeaponController.h"

using Quillon::Audio::AudioController;
using Quillon::Audio::AudioSoundBank;
using Quillon::Utilities::Service;
using Quillon::Weapons::PlanetBrush;

namespace {
void Announce() {
  if (CreationController::onCreationStateChangedE.HasListeners()) CreationController::onCreationStateChangedE.Raise();
}
}  // namespace

// The base class settles which controller is the instance, so it runs first. A duplicate returns
// before it could replace the brush service that the first one provides.
void CreationController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  Service<PlanetBrush>::Provide(this);
}

// Only the live instance withdraws the service and gives back the sound; a duplicate being
// destroyed must not take them from it.
void CreationController::OnDestroy() {
  if (instance() == this) {
    Service<PlanetBrush>::Withdraw(this);
    StopSound();
  }
  Singleton::OnDestroy();
}

// Starts a blank drawing under the given parent, or under none when it is null. The parent is
// remembered so that the played body, and later drawings made by a load or an import, end up in
// the same place.
void CreationController::SpawnNewCustomPlanet(engine::SceneObject* planetParent) {
  planetParentTransform = planetParent;
  if (planetMap.empty()) planetMap.Resize(PaintCanvas::kSize, PaintCanvas::kSize);
  // The map is reused between drawings, so it is wiped to opaque black even when it already has
  // its size.
  std::fill(planetMap.pixels.begin(), planetMap.pixels.end(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  if (!customPlanet) {
    engine::Log::Error("CreationController: no editable planet template");
    return;
  }
  // One editable planet at a time: a second would leave the first painted by nobody.
  if (PaintPlanet* old = currentCustomPlanet.get()) engine::Destroy(&old->sceneObject());
  engine::Transform* parent = planetParent ? &planetParent->transform() : nullptr;
  engine::SceneObject* copy = engine::Instantiate(*customPlanet, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
  PaintPlanet* planet = copy ? copy->GetComponent<PaintPlanet>() : nullptr;
  if (!planet) {
    engine::Log::Error("CreationController: the editable planet template has no PaintPlanet");
    if (copy) engine::Destroy(copy);
    return;
  }
  currentCustomPlanet = planet;
  playedPlanet.Reset();
  planet->Initialise();
  planet->SetPaintTextureImage(_paintTextureColour.get());
  planetColour = planet->planetColour;
  _paintType = PaintType::CraftVoxel;
  strokeActive_ = false;
  Announce();
}

// Paint calls in consecutive frames form one stroke. BeginStroke runs only on the first of them,
// so one undo takes back the whole drag and not a single dab.
void CreationController::PaintCustomPlanet(glm::vec2 position) {
  if (!instanceExists()) return;
  CreationController* c = instance();
  // After Play the drawing is gone: a terraformer still selected paints nothing.
  PaintPlanet* planet = currentCustomPlanet.get();
  if (!planet) return;
  c->PlaySoundEffect();
  if (!c->strokeActive_) {
    c->strokeActive_ = true;
    planet->BeginStroke();
    Announce();
  }
  planet->PaintTexture(position, range, intensity, c->_paintType);
}

// Borrows an audio source on the first call and keeps it while painting goes on. A new source
// starts silent and each call raises it towards full volume; changing tool swaps the clip but
// keeps the volume reached.
void CreationController::PlaySoundEffect() {
  const std::string& name = _paintType == PaintType::CraftVoxel ? _craftVoxelSound
                            : _paintType == PaintType::PaintHeat ? _paintVoxelHeatSound
                                                                 : _paintVoxelColourSound;
  const std::shared_ptr<engine::AudioClip> clip = AudioSoundBank::Get(name);
  engine::AudioSource* source = capturedAudioSource.get();
  if (!source) {
    engine::Camera* cam = engine::Camera::main();
    if (AudioController::instanceExists() && clip) {
      engine::SceneObject& at = cam ? cam->sceneObject() : sceneObject();
      capturedAudioSource = AudioController::instance()->CaptureAudioSource(at, clip);
      source = capturedAudioSource.get();
      if (source) source->volume = 0.0f;
    }
  } else if (source->clip != clip) {
    source->clip = clip;
    source->Play();
  }
  if (source) source->volume = std::min(source->volume + engine::Time::deltaTime() * kFadeRate, 1.0f);
  // Set even when no source or clip was found, since LateUpdate also relies on it to keep the
  // stroke open.
  painted = true;
}

void CreationController::StopSound() {
  if (engine::AudioSource* s = capturedAudioSource.get())
    if (AudioController::instanceExists()) AudioController::instance()->ReleaseAudioSource(s);
  capturedAudioSource.Reset();
}

void CreationController::Update() {
  // Ctrl+Z, the desktop's undo.
  const bool control = engine::Input::GetKey(engine::KeyCode::LeftControl) || engine::Input::GetKey(engine::KeyCode::RightControl);
  if (control && engine::Input::GetKeyDown(engine::KeyCode::Z)) UndoLastStroke();
}

// After every Update, so a stroke made this frame by the input controller counts this frame.
void CreationController::LateUpdate() {
  // A frame without painting ends the stroke, so the next dab starts a new undo step. The flag is
  // cleared at the very end, after both the stroke and the fade have read it.
  if (!painted) strokeActive_ = false;
  if (engine::AudioSource* s = capturedAudioSource.get()) {
    if (!painted) {
      s->volume = std::max(s->volume - engine::Time::deltaTime() * kFadeRate, 0.0f);
      // The source is given back only once it is silent, so a short pause in painting fades the
      // sound back up on the same source.
      if (s->volume <= 0.0f) StopSound();
    }
  } else {
    capturedAudioSource.Reset();
  }
  painted = false;
}

// Copies the drawing's map and colour into the controller, where they outlive the drawing itself.
void CreationController::PopulatePlanetMap() {
  PaintPlanet* planet = currentCustomPlanet.get();
  if (!planet) return;
  planet->RetrievePlanetMap(planetMap);
  planetColour = planet->planetColour;
}

// Turns the drawing into a destructible body. The maps must be copied out before the drawing is
// destroyed, and its reference is reset at once so that later paint calls find nothing to paint.
bool CreationController::SpawnVoxelPlanet() {
  PaintPlanet* planet = currentCustomPlanet.get();
  if (!planet || !spawner) return false;
  PopulatePlanetMap();
  engine::Destroy(&planet->sceneObject());
  currentCustomPlanet.Reset();
  strokeActive_ = false;
  StopSound();
  engine::Transform* parent = planetParentTransform ? &planetParentTransform->transform() : nullptr;
  engine::SceneObject* copy = engine::Instantiate(*spawner, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
  VoxelSpawner* body = copy ? copy->GetComponent<VoxelSpawner>() : nullptr;
  if (body) {
    body->planetMap = planetMap;
    body->planetColour = planetColour;
    // Called last, because the spawner needs its map and colour in place before it starts.
    body->InitialiseSpawner();
    playedPlanet = body;
  } else {
    engine::Log::Error("CreationController: the planet template has no VoxelSpawner");
  }
  // The terraformer has nothing left to paint.
  Quillon::Weapons::WeaponController::SelectWeapon(nullptr);
  Announce();
  return body != nullptr;
}

void CreationController::SetIntensity(int intensityChange) {
  intensity = static_cast<float>(std::clamp(intensityChange, -1, 1));
  Announce();
}

void CreationController::SetRange(float value) {
  // Infinity is refused here as well as NaN. The clamp could not catch NaN, since every comparison
  // with it is false and it would pass straight through.
  if (!std::isfinite(value)) return;
  range = std::clamp(value, kMinimumRange, kMaximumRange);
}

void CreationController::SetTool(PaintType tool, int direction) {
  // Only the sign counts: -3 removes at full strength, while 0 and above add.
  intensity = direction < 0 ? -1.0f : 1.0f;
  _paintType = tool;
  Announce();
}

bool CreationController::CanUndo() const {
  const PaintPlanet* planet = currentCustomPlanet.get();
  return planet && planet->canvas.CanUndo();
}

bool CreationController::UndoLastStroke() {
  PaintPlanet* planet = currentCustomPlanet.get();
  if (!planet || !planet->Undo()) return false;
  // If the pointer is still down, the next dab opens a stroke of its own instead of continuing the
  // undone one.
  strokeActive_ = false;
  Announce();
  return true;
}

std::filesystem::path CreationController::MapFolder() { return engine::Paths::UserDataDirectory() / "planets"; }

// Writes the drawing as two pictures: the stem "moon" gives moon_map.png and moon_colour.png. The
// map goes into a local image, so the controller's own copy stays as it was. A folder that cannot
// be made shows up as a failed save.
bool CreationController::ExportPlanetMaps(const std::filesystem::path& folder, const std::string& stem) const {
  const PaintPlanet* planet = currentCustomPlanet.get();
  if (!planet) {
    engine::Log::Warn("CreationController: nothing to export (no planet is being edited)");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  VoxelImage map;
  planet->RetrievePlanetMap(map);
  std::string error;
  const std::string mapPath = (folder / (stem + "_map.png")).string();
  const std::string colourPath = (folder / (stem + "_colour.png")).string();
  if (!SaveVoxelImage(mapPath, map, error) || !SaveVoxelImage(colourPath, planet->canvas.planetColour, error)) {
    engine::Log::Warn("CreationController: export failed: {}", error);
    return false;
  }
  engine::Log::Info("CreationController: planet exported to {}", mapPath);
  return true;
}

// The map is read and its size checked before anything in the scene changes, so a missing or
// wrongly sized file leaves the current drawing or played body alone.
bool CreationController::ImportPlanetMaps(const std::filesystem::path& folder, const std::string& stem) {
  VoxelImage map, colour;
  std::string error;
  if (!LoadVoxelImage((folder / (stem + "_map.png")).string(), map, error)) {
    engine::Log::Warn("CreationController: import failed: {}", error);
    return false;
  }
  if (map.width != PaintCanvas::kSize || map.height != PaintCanvas::kSize) {
    engine::Log::Warn("CreationController: import failed: the map is {} x {}, the creator paints {} x {}", map.width,
                      map.height, PaintCanvas::kSize, PaintCanvas::kSize);
    return false;
  }
  // The colour map is optional: without one the planet is grey.
  if (!LoadVoxelImage((folder / (stem + "_colour.png")).string(), colour, error)) colour = VoxelImage{};
  // Importing after Play starts a new drawing in place of the played body.
  if (!currentCustomPlanet) {
    if (VoxelSpawner* body = playedPlanet.get()) engine::Destroy(&body->sceneObject());
    SpawnNewCustomPlanet(planetParentTransform.get());
  }
  PaintPlanet* planet = currentCustomPlanet.get();
  if (!planet || !planet->ImportPlanetMap(map, colour)) return false;
  Announce();
  return true;
}

// Stores the drawing's record together with a preview picture. Failures come back as a status with
// a reason, and one from the save itself is also logged.
engine::codec::Status CreationController::SaveCustomPlanet(int slot) {
  // The slot is checked before anything is made or written.
  if (!ValidSlot(slot)) return engine::codec::Fail("there is no slot " + std::to_string(slot));
  const PaintPlanet* planet = currentCustomPlanet.get();
  if (!planet) return engine::codec::Fail("no planet is being edited");
  const std::string record = PaintPlanetSaveData::ToJson(planet->canvas);
  const engine::codec::Bytes preview = TakePreview(*planet);
  engine::codec::Status saved = SaveGame::SaveCustomPlanet(slot, record, engine::codec::ByteSpan(preview.data(), preview.size()));
  if (!saved) engine::Log::Warn("CreationController: slot {} could not be saved: {}", slot, saved.Error());
  return saved;
}

bool CreationController::LoadCustomPlanet(int slot) {
  if (!ValidSlot(slot)) return false;
  std::string record;
  if (!SaveGame::LoadCustomPlanet(slot, record)) return false;
  // Read into a drawing of its own, so a damaged record leaves the planet as it was.
  PaintCanvas drawing;
  drawing.Initialise();
  std::string reason;
  if (!PaintPlanetSaveData::LoadInto(record, drawing, reason)) {
    engine::Log::Warn("{}{}", SaveGame::kLoadFailure, reason);
    return false;
  }
  if (!currentCustomPlanet) {
    if (VoxelSpawner* body = playedPlanet.get()) engine::Destroy(&body->sceneObject());
    SpawnNewCustomPlanet(planetParentTransform.get());
  }
  PaintPlanet* planet = currentCustomPlanet.get();
  if (!planet) return false;
  // The drawing is moved from here and must not be used again. The controller's map is refreshed
  // afterwards so that it matches the loaded planet.
  planet->ReplaceCanvas(std::move(drawing));
  PopulatePlanetMap();
  strokeActive_ = false;
  Announce();
  return true;
}

// Photographs the planet with the preview camera, and falls back to PreviewPng when there is no
// camera or the shot fails.
engine::codec::Bytes CreationController::TakePreview(const PaintPlanet& planet) {
  std::string reason = "there is no preview camera";
  if (ScreenshotCamera* shots = ScreenshotCamera::instance()) {
    // Framed on what was drawn, with a little space round it, so a small planet still fills
    // its slot's picture; an empty drawing shows the whole map.
    glm::vec2 centre(0.0f);
    float half = static_cast<float>(PaintCanvas::kSize / 2);
    const std::vector<glm::vec3>& vertices = planet.canvas.meshVertices;
    if (!vertices.empty()) {
      glm::vec2 lo(vertices.front()), hi(vertices.front());
      for (const glm::vec3& v : vertices) {
        lo = glm::min(lo, glm::vec2(v));
        hi = glm::max(hi, glm::vec2(v));
      }
      centre = (lo + hi) * 0.5f;
      // Half the longer side plus a tenth of that and 2 units: a drawing 40 wide and 30 high gives
      // 24. One only 10 wide would give 7.5 and is held at 16, so tiny drawings are not blown up
      // without limit.
      half = std::clamp(std::max(hi.x - lo.x, hi.y - lo.y) * 0.55f + 2.0f, 16.0f, half);
    }
    const engine::Transform& at = planet.transform();
    // The x scale stands for both axes and no rotation is applied, so the framing assumes an
    // upright, evenly scaled planet.
    const float scale = at.lossyScale().x;
    shots->Frame(at.position() + glm::vec3(centre * scale, 0.0f), half * scale);
    auto png = shots->TakeScreenshotPng();
    if (png) return std::move(png.Value());
    reason = png.Error();
  }
  static bool told = false;
  if (!told) {
    told = true;
    engine::Log::Info("CreationController: previews are drawn from the drawing's colours: {}", reason);
  }
  return PreviewPng(planet.canvas);
}

// Draws the preview on the CPU at half the map's size, one pixel for every two by two cells.
// Pixels whose cell is not above the iso surface keep their initial zeros and stay transparent.
engine::codec::Bytes CreationController::PreviewPng(const PaintCanvas& canvas) {
  constexpr int kSide = PaintCanvas::kSize / 2;
  engine::codec::Image img;
  img.width = img.height = kSide;
  img.rgba.assign(static_cast<size_t>(kSide) * kSide * 4, 0);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Takes the odd cell of each pair, so pixel (3, 0) reads cell (7, 1).
      const int gx = 2 * x + 1, gy = 2 * y + 1;
      if (canvas.GetDensity(gx, gy) <= canvas.grid.isoSurface) continue;
      const glm::vec4 c = canvas.planetColour.GetPixel(gx, gy);
      const float heat = canvas.texture.GetPixel(gx, gy).g;
      // The map's rows run upwards and the picture's downwards, so y = 0 is written to the last
      // row.
      std::uint8_t* p = &img.rgba[(static_cast<size_t>(kSide - 1 - y) * kSide + x) * 4];
      auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
      // Heat tints towards red and can push a channel past 1, which the clamp in byte absorbs: red
      // 0.8 with heat 0.5 makes 1.1 and is stored as 255.
      p[0] = byte(c.r + heat * 0.6f);
      p[1] = byte(c.g + heat * 0.2f);
      p[2] = byte(c.b);
      p[3] = 255;
    }
  auto png = engine::codec::PngEncode(img, 6);
  // A failed encode yields empty bytes, not an error, so callers must expect an empty preview.
  return png ? std::move(png.Value()) : engine::codec::Bytes{};
}
