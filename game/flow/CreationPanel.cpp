/*
 * Builds the planet creator's tool panel and its help pages from UI nodes, and keeps the panel in
 * step with the creator. BuildCreationPanel creates the nodes, stores references to them in
 * UICreationPanel and gives the buttons lambdas that call CreationController. State comes back by
 * another road: the creation event runs Refresh, which sets what can be pressed, and Update
 * recolours the brushes from the selected weapon, paint type and intensity. Results of saving,
 * loading and playing go through SetStatus to one status label. Creator() can be null, so the
 * actions check it before they use it.
 */
#include "game/flow/CreationPanel.h"

#include <array>

#include "engine/codec/Png.h"
#include "engine/ui/Ui.h"
#include "game/creation/CreationController.h"
#include "game/flow/ColourPickerUI.h"
#include "game/flow/QueuedOverlayController.h"
#include "game/flow/UiBuild.h"
#include "game/settings/ColourController.h"
#include "game/settings/SaveGame.h"
#include "game/settings/LocalisationController.h"
#include "game/ui/ColourPicker.h"
#include "game/ui/UIButtonPanel.h"
#include "game/ui/UILocalisedText.h"
#include "game/weapons/Terraformer.h"
#include "game/weapons/WeaponController.h"

using namespace engine::ui;
using engine::SceneObject;
using Quillon::Core::ColourController;
using Quillon::Core::Palette;
using namespace Quillon::UI;

namespace {

constexpr float kWidth = 680.0f;
constexpr float kHeight = 200.0f;
constexpr float kToolWidth = 100.0f;
constexpr float kToolHeight = 80.0f;
constexpr float kSmall = 72.0f;
constexpr float kGap = 10.0f;
// The picker is laid out in its own 480-unit square and shown at this scale.
constexpr float kPickerScale = 0.56f;
// Export and import share this stem, so an import looks for the files an export wrote.
const char* const kMapStem = "custom_planet";

// One brush button as data. Update later compares only the sign of direction with the sign of the
// creator's intensity, so direction says add or remove and not how strongly.
struct ToolSpec {
  PaintType type;
  int direction;
  const char* name;
  const char* icon;
  const char* captionKey;
};
// Each adding brush must be followed by its removing twin: the layout loop puts the wider gap
// after odd indices, so 0 and 1 form the first pair. Adding an entry also means changing the
// factors 6 and 5 in toolsWidth.
constexpr std::array<ToolSpec, 6> kTools{{
    {PaintType::CraftVoxel, 1, "BuildAdd", "terrain", "creator.build"},
    {PaintType::CraftVoxel, -1, "BuildRemove", "terrain", "creator.dig"},
    {PaintType::PaintHeat, 1, "HeatAdd", "heat", "creator.heat"},
    {PaintType::PaintHeat, -1, "HeatRemove", "heat", "creator.cool"},
    {PaintType::PaintVoxelTextureColour, 1, "ColourAdd", "brush", "creator.paint"},
    {PaintType::PaintVoxelTextureColour, -1, "ColourRemove", "brush", "creator.fade"},
}};

// Makes a panel with a Button and returns its UIButtonAction with an empty action, which the
// caller fills in. Icon and caption are both optional; with neither, as for the swatch, the result
// is a plain button that the caller decorates.
UIButtonAction* ActionButton(SceneObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                             std::string_view icon, const std::string& captionKey, glm::vec4 colour) {
  SceneObject* o = Node(name, parent, anchor, {0.5f, 0.5f}, pos, size);
  Panel(o, colour, 16.0f);
  o->AddComponent<Button>();
  // Without a caption the icon gets equal margins: in a 72-unit button (72 - 34) / 2 = 19 above
  // and below. With one it moves up to 9 from the top, which leaves the bottom strip to the text.
  if (!icon.empty()) Icon(o, icon, {0.0f, captionKey.empty() ? -(size.y - 34.0f) / 2.0f : -9.0f}, 34.0f, ColourController::DefaultIconColour());
  // A caption under the icon, or alone in the middle.
  if (!captionKey.empty()) {
    if (icon.empty())
      LocalisedLabel(o, captionKey, 20.0f, 0.0f, size.y);
    else
      LocalisedLabel(o, captionKey, 15.0f, 3.0f, 20.0f);
  }
  FocusRing(o, 16.0f);
  return o->AddComponent<UIButtonAction>();
}

// The creator may be absent, and then callers get null. It is looked up again on each call, so no
// lambda keeps a pointer that could go stale.
CreationController* Creator() { return CreationController::instanceExists() ? CreationController::instance() : nullptr; }

// A small window over the panel: a title, a close button and its buttons in one column.
SceneObject* Menu(SceneObject* parent, const char* name, const std::string& titleKey, int rows) {
  // 80 units for the title and margins plus 68 for each row: four rows give 352. The callers count
  // the export or import button as a row besides the slots, so a change in the number of slots
  // must change `rows` too.
  const float height = 80.0f + static_cast<float>(rows) * 68.0f;
  // Above the status line, which says how the save or load went.
  SceneObject* m = Node(name, parent, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kHeight + 4.0f * kGap + 26.0f}, {360.0f, height});
  Panel(m, Palette::modalPanel, 20.0f);
  // Above the tools a short window has no room for all of it.
  FitOnScreen(m);
  LocalisedLabel(Node("Title", m, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -8.0f}, {300.0f, 44.0f}), titleKey, 24.0f, 0.0f, 44.0f);
  auto* close = ActionButton(m, "Close", {1.0f, 1.0f}, {-32.0f, -32.0f}, {48.0f, 48.0f}, "close", "",
                             ColourController::DefaultColour());
  close->action = [m] { m->SetActive(false); };
  // Starts hidden; the panel's Save and Load buttons toggle it.
  m->SetActive(false);
  return m;
}

}  // namespace

void UICreationPanel::SelectTool(PaintType type, int direction) {
  // The weapon comes first and needs no creator; the tool is set only when there is one. Nothing
  // is recoloured here: the highlight follows in Update, which reads the weapon and the tool back.
  Quillon::Weapons::WeaponController::SelectWeapon(&Quillon::Weapons::TerraformerWeapon());
  if (CreationController* c = Creator()) c->SetTool(type, direction);
}

void UICreationPanel::OnEnable() {
  // Registered with `this` as owner so that OnDisable can remove it. The Refresh right after
  // catches up with state changes that happened while the panel was disabled and not listening.
  CreationController::onCreationStateChangedE.Add([this] { Refresh(); }, this);
  Refresh();
}

void UICreationPanel::OnDisable() { CreationController::onCreationStateChangedE.RemoveOwner(this); }

void UICreationPanel::Update() {
  // Another weapon picked elsewhere (a number key) leaves no brush highlighted.
  const bool brush = Quillon::Weapons::WeaponController::_selectedWeapon == &Quillon::Weapons::TerraformerWeapon();
  const CreationController* c = Creator();
  for (const Tool& t : tools) {
    // Zero intensity counts as adding, because only values below zero match a negative direction.
    // With CraftVoxel and an intensity of -0.5, for instance, BuildRemove lights up and BuildAdd
    // does not. Without a creator, or with another weapon, no brush matches.
    const bool on = brush && c && c->_paintType == t.type && (CreationController::intensity < 0.0f) == (t.direction < 0);
    if (Image* p = t.panel.get()) p->colour = on ? ColourController::SelectedColour() : ColourController::DefaultColour();
  }
  // The opening line speaks of building: once another brush is picked it would mislead.
  const bool building = c && c->_paintType == PaintType::CraftVoxel && CreationController::intensity >= 0.0f;
  if (Text* line = status.get(); brush && !building && line)
    if (auto* bound = line->sceneObject().GetComponent<Quillon::Localisation::UILocalisedText>();
        bound && bound->jsonKey == "creator.start") {
      // Clearing the key makes the test above fail on the next frame, so this happens once.
      // Messages with other keys, such as the result of a save, are left alone.
      bound->jsonKey.clear();
      line->text.clear();
    }
}

// Brings the controls in line with IsEditing after a state change. The references are tested one
// by one, so those that are not set are skipped.
void UICreationPanel::Refresh() {
  const bool editing = CreationController::IsEditing();
  for (const Tool& t : tools)
    if (Selectable* s = t.button.get()) s->interactable = editing;
  for (const auto& s : editingOnly)
    if (s) s->interactable = editing;
  // Undo has its own reference because editing is not enough: the creator must also report that it
  // can undo.
  if (Selectable* u = undoButton.get()) u->interactable = editing && Creator() && Creator()->CanUndo();
  for (const auto& o : afterPlay)
    if (o) o->SetActive(!editing);
  if (CanvasGroup* g = group.get()) {
    // Alpha only hides the panel; the other two flags take its invisible buttons out of reach and
    // let presses through to what lies behind.
    g->alpha = editing ? 1.0f : 0.0f;
    g->interactable = g->blocksRaycasts = editing;
  }
  // A fresh drawing after a played one starts with the first step again, not "your planet is real".
  if (Text* t = status.get(); editing && t)
    if (auto* bound = t->sceneObject().GetComponent<Quillon::Localisation::UILocalisedText>();
        bound && bound->jsonKey == "creator.ready")
      SetStatus("creator.start");
  // The picker hangs from `parent` and not from the panel's root, so the group above does not
  // cover it and it has to be closed separately.
  if (!editing && pickerPanel) pickerPanel->SetActive(false);
  // Without notify, since onValueChanged would send the same value back to the creator through
  // SetRange.
  if (Slider* s = brushSize.get()) s->SetValueWithoutNotify(CreationController::range);
  // Recolours the brushes at once. It may also clear a creator.start line set just above, if the
  // terraformer is selected with a brush other than the adding build one.
  Update();
}

// Through the label's binding, so the line follows a change of language.
void UICreationPanel::SetStatus(std::string key, std::vector<std::pair<std::string, std::string>> values) {
  Text* t = status.get();
  if (!t) return;
  auto* bound = t->sceneObject().GetComponent<Quillon::Localisation::UILocalisedText>();
  // Bind needs `key` here, before it is moved from below.
  if (!bound) bound = Quillon::Localisation::UILocalisedText::Bind(*t, key);
  bound->jsonKey = std::move(key);
  // Omitted values replace the old list with an empty one, so no placeholder of the previous
  // message lingers.
  bound->values = std::move(values);
  // Written here too: without a controller the binding leaves the text as it is.
  std::string text = Quillon::Localisation::Localised(bound->jsonKey);
  // One pair at a time: {"slot", "2"} turns "{slot}" into 2 and leaves other placeholders to the
  // passes that follow.
  for (const auto& [name, value] : bound->values)
    text = Quillon::Localisation::LocalisationController::ReplacePlaceholders(std::move(text), {{name, value}});
  t->text = std::move(text);
  bound->UpdateLocale();
}

// Creates the whole panel and returns references to its main parts. The order matters in places:
// the picker needs the finished swatch, and the slot previews are filled after both menus exist.
// Save, Load and Play get their actions at the end because those capture menus that are made after
// the buttons.
CreationPanelUI BuildCreationPanel(SceneObject* parent) {
  CreationPanelUI out;
  SceneObject* root = Node("CreationTools", parent, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kGap}, {kWidth, kHeight});
  Panel(root, Palette::backdrop, 24.0f);
  out.root = root;
  auto* panel = root->AddComponent<UICreationPanel>();
  out.panel = panel;
  panel->group = root->AddComponent<CanvasGroup>();

  // The brushes along the top row, in pairs: add, then remove.
  const float rowTop = kHeight - kGap - kToolHeight / 2.0f;
  // Six tools, five gaps and one extra gap after each of the first two pairs: 600 + 50 + 20 = 670,
  // which fits the width of 680.
  const float toolsWidth = 6.0f * kToolWidth + 5.0f * kGap + 2.0f * kGap;
  // x is a button's centre measured from the panel's middle. It runs through -285, -175, -55, 55,
  // 175 and 285, so the row is symmetric.
  float x = -toolsWidth / 2.0f + kToolWidth / 2.0f;
  for (size_t i = 0; i < kTools.size(); ++i) {
    const ToolSpec& spec = kTools[i];
    auto* b = ActionButton(root, spec.name, {0.5f, 0.0f}, {x, rowTop}, {kToolWidth, kToolHeight}, spec.icon, spec.captionKey,
                           ColourController::DefaultColour());
    // The sign in the corner tells adding from removing at a glance.
    SceneObject* icon = &b->sceneObject();
    Icon(icon, spec.direction > 0 ? "plus" : "minus", {30.0f, -8.0f}, 20.0f, Palette::text);
    const PaintType type = spec.type;
    const int direction = spec.direction;
    b->action = [type, direction] { UICreationPanel::SelectTool(type, direction); };
    // `icon` is the button's own node, so GetComponent<Image> fetches its background, the part
    // Update recolours, and not the drawing on it.
    panel->tools.push_back({type, direction, icon->GetComponent<Image>(), icon->GetComponent<Button>()});
    x += kToolWidth + kGap + (i % 2 == 1 ? kGap : 0.0f);
  }

  // The bottom row: brush size, swatch, undo, Play, save, load.
  const float rowBottom = kGap + kSmall / 2.0f;
  SceneObject* sizeRow = Node("BrushSize", root, {0.0f, 0.0f}, {0.0f, 0.5f}, {2.0f * kGap, rowBottom}, {190.0f, kSmall});
  LocalisedLabel(sizeRow, "creator.brushSize", 15.0f, kSmall - 24.0f, 22.0f);
  SceneObject* track = Node("Slider", sizeRow, {0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 22.0f}, {170.0f, 14.0f});
  Panel(track, ColourController::DefaultColour(), 7.0f);
  SceneObject* fillArea = Node("Fill", track, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  fillArea->GetComponent<RectTransform>()->Stretch();
  // Fill and handle take no raycasts, so presses go to the track, which carries the Slider.
  Panel(fillArea, ColourController::SelectedColour(), 7.0f)->raycastTarget = false;
  SceneObject* handle = Node("Handle", track, {0.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {32.0f, 32.0f});
  Panel(handle, Palette::text, 16.0f)->raycastTarget = false;
  auto* slider = track->AddComponent<Slider>();
  slider->fillRect = fillArea->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  slider->minValue = CreationController::kMinimumRange;
  slider->maxValue = CreationController::kMaximumRange;
  slider->keyStep = 1.0f;
  slider->SetValueWithoutNotify(CreationController::range);
  slider->onValueChanged.Add([](float v) { CreationController::SetRange(v); }, panel);
  FocusRing(track, 7.0f);
  panel->brushSize = slider;
  panel->editingOnly.push_back(slider);

  // bx is the centre a 72-unit button would have in the next free place: 20 + 190 + 10 + 36 = 256,
  // just right of the size row.
  float bx = 2.0f * kGap + 190.0f + kGap + kSmall / 2.0f;
  // Returns the centre for a button of width w and moves bx past it, keeping the left edges in
  // step. Play is 120 wide and placed with bx at 420: the left edge is 420 - 36 = 384, the centre
  // 384 + 60 = 444, and Save follows at 550. Calls must come in the order in which the buttons
  // stand.
  auto next = [&bx](float w) {
    const float at = bx + w / 2.0f - kSmall / 2.0f;
    bx += w + kGap;
    return at;
  };
  // The swatch shows the paint colour and opens the picker.
  auto* swatchButton = ActionButton(root, "Swatch", {0.0f, 0.0f}, {next(kSmall), rowBottom}, {kSmall, kSmall}, "", "",
                                    ColourController::DefaultColour());
  SceneObject* swatchNode = Node("Colour", &swatchButton->sceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                 {kSmall - 16.0f, kSmall - 16.0f});
  Image* swatch = Panel(swatchNode, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), 12.0f);
  // Presses must reach the button beneath the colour.
  swatch->raycastTarget = false;
  out.swatch = swatch;
  panel->swatch = swatch;
  panel->editingOnly.push_back(swatchButton->sceneObject().GetComponent<Button>());

  auto* undo = ActionButton(root, "Undo", {0.0f, 0.0f}, {next(kSmall), rowBottom}, {kSmall, kSmall}, "undo", "creator.undo",
                            ColourController::DefaultColour());
  undo->action = [] {
    if (CreationController* c = Creator()) c->UndoLastStroke();
  };
  panel->undoButton = undo->sceneObject().GetComponent<Button>();

  auto* play = ActionButton(root, "Play", {0.0f, 0.0f}, {next(120.0f), rowBottom}, {120.0f, kSmall}, "play", "menu.play",
                            ColourController::SelectedColour());
  panel->editingOnly.push_back(play->sceneObject().GetComponent<Button>());

  auto* save = ActionButton(root, "Save", {0.0f, 0.0f}, {next(kSmall), rowBottom}, {kSmall, kSmall}, "save", "creator.save",
                            ColourController::DefaultColour());
  panel->editingOnly.push_back(save->sceneObject().GetComponent<Button>());
  // Load is not put in editingOnly; of what Refresh sets, the group's flags are what reaches it.
  auto* load = ActionButton(root, "Load", {0.0f, 0.0f}, {next(kSmall), rowBottom}, {kSmall, kSmall}, "load", "creator.load",
                            ColourController::DefaultColour());

  // What the creator says: what to do now, and how an export or import went.
  SceneObject* statusNode = Node("Status", root, {0.5f, 1.0f}, {0.5f, 0.0f}, {0.0f, 4.0f}, {kWidth, 26.0f});
  Text* status = LocalisedLabel(statusNode, "creator.start", 16.0f, 0.0f, 26.0f);
  status->colour = Palette::text;
  panel->status = status;

  // The picker opens at the right edge above the panel: on a wide screen beside the planet.
  SceneObject* pickerPanel = Node("ColourPickerPanel", parent, {1.0f, 0.0f}, {1.0f, 0.0f},
                                  {-2.0f * kGap, kHeight + 4.0f * kGap + 26.0f},
                                  {kPickerWidth * kPickerScale, kPickerHeight * kPickerScale});
  Panel(pickerPanel, Palette::modalPanel, 18.0f);
  FitOnScreen(pickerPanel);
  // The picker keeps its full size inside this node, and the node's scale shrinks it about the
  // centre. The panel around it is sized with the same factor, so both cover the same area: a side
  // of 480 units comes out at 268.8.
  SceneObject* pickerScale = Node("Scaled", pickerPanel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kPickerWidth, kPickerHeight});
  pickerScale->transform().SetLocalScale(glm::vec3(kPickerScale, kPickerScale, 1.0f));
  ColourPicker* picker = BuildColourPicker(pickerScale, swatch, "_PaintColour");
  pickerPanel->SetActive(false);
  out.pickerPanel = pickerPanel;
  out.picker = picker;
  panel->picker = picker;
  panel->pickerPanel = pickerPanel;
  // Toggles the picker, and on opening hands it the swatch image again.
  swatchButton->action = [pickerPanel, picker, swatch] {
    const bool open = !pickerPanel->activeSelf();
    pickerPanel->SetActive(open);
    if (open) picker->SetColourImage(swatch);
  };
  // Picking a colour means painting with it.
  picker->onColourPickedE.Add([](glm::vec4) { UICreationPanel::SelectTool(PaintType::PaintVoxelTextureColour, 1); }, panel);

  // Saving and loading: three slots with their previews, and the drawing as map files a
  // scenario can load.
  SceneObject* saveMenu = Menu(root, "SaveMenu", "creator.savePlanet", 4);
  SceneObject* loadMenu = Menu(root, "LoadMenu", "creator.loadPlanet", 4);
  // Shared pointers, because showPreview is copied into the save actions and goes on using both
  // lists after this function has returned.
  auto slots = std::make_shared<std::vector<engine::Ref<RawImage>>>();
  // A dim planet on the slots that hold none.
  auto emptyMarks = std::make_shared<std::vector<engine::Ref<engine::SceneObject>>>();
  // Reads a slot's picture back and shows it in both menus. A failed read or decode leaves
  // `bitmap` null; then the picture turns transparent and the planet mark appears. The mark thus
  // follows the preview, not HasCustomPlanet.
  auto showPreview = [slots, emptyMarks](int slot) {
    engine::codec::Bytes png;
    std::shared_ptr<Bitmap> bitmap;
    if (SaveGame::LoadCustomPlayerScreenShot(slot, png)) {
      auto image = engine::codec::PngDecode(engine::codec::ByteSpan(png.data(), png.size()), {256, 256, 256 * 256});
      if (image) {
        bitmap = std::make_shared<Bitmap>();
        bitmap->width = static_cast<int>(image.Value().width);
        bitmap->height = static_cast<int>(image.Value().height);
        bitmap->rgba = std::move(image.Value().rgba);
      }
    }
    // Both menus show the slot: entry `slot` of the save menu and of the load menu.
    for (size_t menu = 0; menu < 2; ++menu) {
      // The lists hold the save menu's slots first and the load menu's after them. With three
      // slots, slot 1 is entry 0 * 3 + 1 = 1 and entry 1 * 3 + 1 = 4.
      const size_t at = menu * CreationController::kSlotCount + static_cast<size_t>(slot);
      if (at < slots->size())
        if (RawImage* raw = (*slots)[at].get()) {
          raw->texture = bitmap;
          raw->colour = bitmap ? glm::vec4(1.0f) : glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
        }
      if (at < emptyMarks->size())
        if (SceneObject* mark = (*emptyMarks)[at].get()) mark->SetActive(!bitmap);
    }
  };
  // showPreview's index relies on this order: save first, then load.
  for (SceneObject* menu : {saveMenu, loadMenu}) {
    const bool saving = menu == saveMenu;
    for (int slot = 0; slot < CreationController::kSlotCount; ++slot) {
      const std::string name = std::string(saving ? "SaveSlot" : "LoadSlot") + std::to_string(slot);
      // Measured down from the menu's top edge: slot 0 has its centre at -98, slot 1 at -166 and
      // slot 2 at -234, one 68-unit row apart as counted in Menu.
      const float y = -(64.0f + 34.0f + static_cast<float>(slot) * 68.0f);
      auto* b = ActionButton(menu, name.c_str(), {0.5f, 1.0f}, {0.0f, y}, {300.0f, 60.0f}, "", "creator.slot",
                             ColourController::DefaultColour());
      // Slots count from 0 in code and from 1 on screen.
      const std::string number = std::to_string(slot + 1);
      // The label was bound without values, so the number is put on its binding and the text is
      // written anew.
      if (auto* caption = b->sceneObject().GetComponentInChildren<Quillon::Localisation::UILocalisedText>(true)) {
        caption->values = {{"slot", number}};
        caption->UpdateLocale();
      }
      SceneObject* picture = Node("Preview", &b->sceneObject(), {0.0f, 0.5f}, {0.0f, 0.5f}, {6.0f, 0.0f}, {52.0f, 52.0f});
      auto* raw = picture->AddComponent<RawImage>();
      raw->raycastTarget = false;
      raw->cornerRadius = 6.0f;
      slots->push_back(raw);
      // The mark shares the preview's centre: 118 left of the middle is 32 from the left edge, and
      // the preview covers 6 to 58. An offset of 12 centres its 36 units in the 60-unit height.
      Image* mark = Icon(&b->sceneObject(), "planet", {-150.0f + 32.0f, -12.0f}, 36.0f, Palette::disabledIcon);
      mark->sceneObject().SetName("EmptySlot");
      mark->raycastTarget = false;
      emptyMarks->push_back(&mark->sceneObject());
      if (saving) {
        b->action = [panel, saveMenu, slot, number, showPreview] {
          CreationController* c = Creator();
          // A missing creator becomes a failed Status, so both cases share the failure branch
          // below, which leaves the menu open.
          engine::codec::Status saved = c ? c->SaveCustomPlanet(slot) : engine::codec::Status(engine::codec::Fail("no creator"));
          if (saved) {
            // Read back only after the save succeeded, so both menus change to the new picture.
            showPreview(slot);
            panel->SetStatus("creator.slotSaved", {{"slot", number}});
            saveMenu->SetActive(false);
          } else {
            panel->SetStatus("creator.saveFailed");
          }
        };
      } else {
        b->action = [panel, loadMenu, slot, number] {
          CreationController* c = Creator();
          if (c && c->LoadCustomPlanet(slot)) {
            panel->SetStatus("creator.slotLoaded", {{"slot", number}});
            loadMenu->SetActive(false);
          } else {
            // Asks whether the slot holds a planet, to tell a failed load from an empty slot. The
            // menu stays open for another choice.
            panel->SetStatus(SaveGame::HasCustomPlanet(slot) ? "creator.slotLoadFailed" : "creator.slotEmpty", {{"slot", number}});
          }
        };
      }
    }
  }
  // Only now do the lists hold the entries of both menus. Right after the save menu, entry 3 would
  // not exist yet and the size checks would skip it silently.
  for (int slot = 0; slot < CreationController::kSlotCount; ++slot) showPreview(slot);
  auto* exportButton = ActionButton(saveMenu, "ExportMaps", {0.5f, 0.0f}, {0.0f, 44.0f}, {300.0f, 56.0f}, "", "creator.export",
                                    ColourController::DefaultColour());
  exportButton->action = [panel, saveMenu] {
    CreationController* c = Creator();
    if (c && c->ExportPlanetMaps(CreationController::MapFolder(), kMapStem)) {
      panel->SetStatus("creator.saved", {{"file", (CreationController::MapFolder() / (std::string(kMapStem) + "_map.png")).string()}});
      saveMenu->SetActive(false);
    } else {
      panel->SetStatus("creator.saveFailed");
    }
  };
  auto* importButton = ActionButton(loadMenu, "ImportMaps", {0.5f, 0.0f}, {0.0f, 44.0f}, {300.0f, 56.0f}, "", "creator.import",
                                    ColourController::DefaultColour());
  importButton->action = [panel, loadMenu] {
    CreationController* c = Creator();
    if (c && c->ImportPlanetMaps(CreationController::MapFolder(), kMapStem)) {
      panel->SetStatus("creator.loaded", {{"file", std::string(kMapStem) + "_map.png"}});
      loadMenu->SetActive(false);
    } else {
      // This is the folder given to ImportPlanetMaps, so the message tells the player where the
      // files were looked for.
      panel->SetStatus("creator.loadFailed", {{"folder", CreationController::MapFolder().string()}});
    }
  };
  out.saveMenu = saveMenu;
  out.loadMenu = loadMenu;
  // The other menu and the picker close first, then this menu toggles, so a second press closes it
  // again.
  save->action = [saveMenu, loadMenu, pickerPanel] {
    loadMenu->SetActive(false);
    pickerPanel->SetActive(false);
    saveMenu->SetActive(!saveMenu->activeSelf());
  };
  load->action = [saveMenu, loadMenu, pickerPanel] {
    saveMenu->SetActive(false);
    pickerPanel->SetActive(false);
    loadMenu->SetActive(!loadMenu->activeSelf());
  };
  play->action = [panel, saveMenu] {
    CreationController* c = Creator();
    saveMenu->SetActive(false);
    // Refresh looks for this key when editing starts again and changes it back to creator.start.
    if (c && c->SpawnVoxelPlanet()) panel->SetStatus("creator.ready");
  };
  return out;
}

QueuedOverlayController* BuildCreatorHelp(SceneObject* canvas) {
  struct Page {
    const char* icon;
    const char* titleKey;
    const char* textKey;
  };
  static constexpr Page kPages[] = {
      {"terrain", "help.buildTitle", "help.build"},
      {"heat", "help.colourTitle", "help.colour"},
      {"play", "help.playTitle", "help.play"},
  };
  SceneObject* holder = SceneObject::Create("CreatorHelp");
  // The holder stays inactive while the pages are added and is switched on at the end, so the
  // controller starts with its overlays complete. The pages themselves hang from the canvas, not
  // from the holder.
  holder->SetActive(false);
  auto* help = holder->AddComponent<QueuedOverlayController>();
  int i = 0;
  for (const Page& p : kPages) {
    const std::string name = "HelpPage" + std::to_string(i);
    SceneObject* cover = Node(name.c_str(), canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    cover->GetComponent<RectTransform>()->Stretch();
    // A dim that takes no presses: the menu, the scenario list and the tools stay in reach.
    Panel(cover, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), 0.0f)->raycastTarget = false;
    SceneObject* box = Node("Page", cover, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 40.0f}, {460.0f, 350.0f});
    Panel(box, Palette::modalPanel, 24.0f);
    Icon(box, p.icon, {0.0f, -22.0f}, 76.0f, ColourController::DefaultIconColour());
    LocalisedLabel(Node("Title", box, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -104.0f}, {420.0f, 40.0f}), p.titleKey, 26.0f, 0.0f, 40.0f);
    // Room for four lines: the longer translations shrink a little rather than spill.
    Text* body = LocalisedLabel(Node("Text", box, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -144.0f}, {410.0f, 104.0f}), p.textKey, 18.0f,
                                0.0f, 104.0f);
    body->wrap = true;
    body->minSize = 13.0f;
    // With three pages, i = 2 is the last. This changes only the caption: the last button calls
    // NextOverlay like the others.
    const bool last = i + 1 == static_cast<int>(std::size(kPages));
    const std::string nextName = "HelpNext" + std::to_string(i);
    auto* next = ActionButton(box, nextName.c_str(), {0.5f, 0.0f}, {0.0f, 44.0f}, {200.0f, 56.0f}, "", last ? "help.gotIt" : "help.next",
                              ColourController::SelectedColour());
    next->action = [help] { help->NextOverlay(); };
    const std::string counter = std::to_string(i + 1) + " / " + std::to_string(std::size(kPages));
    Label(Node("Counter", box, {1.0f, 1.0f}, {1.0f, 1.0f}, {-12.0f, -10.0f}, {60.0f, 24.0f}), counter, 14.0f, 0.0f, 24.0f)->colour =
        Palette::disabledIcon;
    cover->SetActive(false);
    help->overlays.push_back(cover);
    ++i;
  }
  holder->SetActive(true);
  return help;
}
