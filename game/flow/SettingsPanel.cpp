/*
 * Builds the settings panel and the grid's colour picker as scene objects, then wires them to
 * small behaviours that do the work at run time. BuildSettingsScreen makes the dimmed backdrop,
 * the panel, the language list and eight rows, and hands the rows to UISettingsLayout, which
 * decides where they sit. The row helpers only create nodes and fill in component fields; reacting
 * to input is left to the components they attach. Order matters: a panel must exist before the
 * button that opens it, and the swatch before the picker that is given it.
 */
#include "game/flow/SettingsPanel.h"

#include <array>
#include <functional>

#include "engine/render/Shader.h"
#include "engine/ui/Ui.h"
#include "game/flow/ColourPickerUI.h"
#include "game/flow/LanguagePanel.h"
#include "game/flow/UiBuild.h"
#include "game/settings/ColourController.h"
#include "game/settings/SetGrid.h"
#include "game/ui/ColourPicker.h"
#include "game/ui/EscapeKeyTriggerEvent.h"
#include "game/ui/UIButtonAudio.h"
#include "game/ui/UIButtonGraphics.h"
#include "game/ui/UIButtonPanel.h"
#include "game/ui/UIGridPreferences.h"
#include "game/ui/UIIcons.h"
#include "game/ui/UIIntensitySlider.h"
#include "game/ui/UILanguageName.h"
#include "game/ui/UILocalisedText.h"
#include "game/ui/UIPanelFocus.h"
#include "game/ui/UISliderBase.h"
#include "game/ui/UISwitchPreference.h"

namespace Quillon::UI {

using namespace engine::ui;
using Core::ColourController;
using Core::Palette;
using engine::SceneObject;

namespace {

// Canvas units. The caption's 130 and the control's 318 leave 12 of a row's 460 between them, so
// widening one means narrowing the other or widening the row.
constexpr float kSettingsRowWidth = 460.0f;
constexpr float kSettingsRow = 72.0f;
constexpr float kSettingsRowStep = 80.0f;
constexpr float kSettingsTop = 64.0f;
constexpr float kSettingsBottom = 96.0f;
constexpr float kCaptionWidth = 130.0f;
constexpr float kControlWidth = 318.0f;
// Sizes the row arrays and sets the split into columns, so it must stay even: with nine rows,
// Apply would count four to a column and put the ninth on top of the fifth.
constexpr int kSettingsRows = 8;
// The grid picker at this share of its own size, so it fits the shortest landscape canvas.
constexpr float kGridPickerScale = 0.6f;

// A button that runs a function: the grid's reset.
class UIButtonSettingsAction : public UIButton {
 public:
  // May be left empty. Calling an empty std::function throws, so a press tests it first.
  std::function<void()> action;
  void OnButtonPressed() override {
    UIButton::OnButtonPressed();
    if (action) action();
  }
};

// Shows the dimmed backdrop behind the panel exactly while the panel is open.
class UISettingsBackdrop : public engine::Behaviour {
 public:
  // A sibling of the panel, not a child, so the panel's own activation does not reach it and it is
  // switched by hand.
  engine::Ref<SceneObject> backdrop;

 protected:
  // Following enable and disable covers Escape, the Close button and a plain SetActive alike,
  // without any of them knowing about the backdrop.
  void OnEnable() override {
    if (backdrop) backdrop->SetActive(true);
  }
  void OnDisable() override {
    if (backdrop) backdrop->SetActive(false);
  }
};

// Lays the rows out in two columns on a wide canvas and in one on an upright one, again
// whenever the window turns.
class UISettingsLayout : public engine::Behaviour {
 public:
  engine::Ref<RectTransform> box;
  // In display order: Apply fills the left column from the front of the list, then the right one.
  std::array<engine::Ref<RectTransform>, kSettingsRows> rows;
  engine::Ref<RectTransform> gridPanel;

  // Sizes the box, then places each row by its index. Wide: two columns of four in a box 2 * 500 +
  // 8 = 1008 by 64 + 4 * 80 + 96 = 480. Upright: one column of eight in 508 by 800. References
  // that are not set are skipped.
  void Apply(bool upright) {
    upright_ = upright ? 1 : 0;
    const int perColumn = upright ? kSettingsRows : kSettingsRows / 2;
    const int columns = upright ? 1 : 2;
    const float width = static_cast<float>(columns) * (kSettingsRowWidth + 40.0f) + 8.0f;
    const float height = kSettingsTop + static_cast<float>(perColumn) * kSettingsRowStep + kSettingsBottom;
    if (RectTransform* b = box.get()) b->sizeDelta = {width, height};
    for (int i = 0; i < kSettingsRows; ++i) {
      RectTransform* r = rows[static_cast<size_t>(i)].get();
      if (!r) continue;
      const int column = i / perColumn;
      const int line = i % perColumn;
      // Column centres lie 250 either side of the panel's middle, half of a row's 460 plus the 40
      // between columns.
      const float x = columns == 1 ? 0.0f : (column == 0 ? -1.0f : 1.0f) * (kSettingsRowWidth + 40.0f) * 0.5f;
      r->anchoredPosition = {x, -(kSettingsTop + kSettingsRowStep * static_cast<float>(line) + kSettingsRow * 0.5f)};
    }
    // The picker leaves the grid's rows in sight, so the swatch and the slider read beside it:
    // over the left column on a wide canvas, over the upper rows (and larger) on an upright one.
    if (RectTransform* g = gridPanel.get()) {
      const float scale = upright ? 1.2f : 1.0f;
      g->sceneObject().transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
      if (upright) {
        // The top edge of row 5, the grid's colour, measured from the panel's centre: 400 - (64 +
        // 400) = -64. The 5 is that row's index and must follow it if the rows are reordered.
        const float gridRowTop = height * 0.5f - (kSettingsTop + kSettingsRowStep * 5.0f);
        // Keeps the picker's bottom edge 14 above that row. The picker is placed by its centre, so
        // half its height is added, as enlarged by the scale.
        g->anchoredPosition = {0.0f, gridRowTop + 14.0f + g->sizeDelta.y * scale * 0.5f};
      } else {
        g->anchoredPosition = {-(kSettingsRowWidth + 40.0f) * 0.5f, 0.0f};
      }
    }
  }

 protected:
  void Awake() override { Apply(Upright()); }
  // Checks the window's shape each frame but lays out only when it flips.
  void Update() override {
    const int now = Upright() ? 1 : 0;
    if (now != upright_) Apply(now == 1);
  }

 private:
  // A square window counts as wide.
  static bool Upright() { return Screen::height() > Screen::width(); }
  // 1 for upright, 0 for wide. The -1 matches neither, so the first Update lays the rows out if
  // nothing has done so yet.
  int upright_ = -1;
};

// `caption` is a text key, not the words themselves. The row starts with no offset at the panel's
// top centre; UISettingsLayout moves it to its place.
SceneObject* Row(SceneObject* panel, const char* name, const std::string& caption) {
  SceneObject* row = Node(name, panel, {0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kSettingsRowWidth, kSettingsRow});
  SceneObject* label = Node("Caption", row, {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {kCaptionWidth, kSettingsRow});
  LocalisedLabel(label, caption, 22.0f, 0.0f, kSettingsRow, engine::HorizontalAlign::Left);
  return row;
}

// A track with its fill and handle, `width` long, starting `x` from the row's left.
Slider* SliderControl(SceneObject* row, float x, float width) {
  SceneObject* track = Node("Slider", row, {0.0f, 0.5f}, {0.0f, 0.5f}, {x, 0.0f}, {width, 14.0f});
  Panel(track, ColourController::DefaultColour(), 7.0f);
  SceneObject* fillArea = Node("Fill", track, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  fillArea->GetComponent<RectTransform>()->Stretch();
  // Neither the fill nor the handle takes the pointer, so a press on them reaches the track, which
  // carries the Slider.
  Panel(fillArea, ColourController::SelectedColour(), 7.0f)->raycastTarget = false;
  SceneObject* handle = Node("Handle", track, {0.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {28.0f, 28.0f});
  Panel(handle, Palette::text, 14.0f)->raycastTarget = false;
  auto* slider = track->AddComponent<Slider>();
  slider->fillRect = fillArea->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  FocusRing(track, 7.0f);
  return slider;
}

// The control at a row's right edge, with no behaviour of its own: the caller adds the component
// that reacts to a press.
SceneObject* WideButton(SceneObject* row, const char* name) {
  SceneObject* button = Node(name, row, {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {kControlWidth, 56.0f});
  Panel(button, ColourController::DefaultColour(), 14.0f);
  button->AddComponent<Button>();
  FocusRing(button, 14.0f);
  return button;
}

// `S` is the channel's component and must have the four members filled in below. It sits on the
// mute button and is given the slider, so one component serves both controls.
template <class S>
SceneObject* VolumeRow(SceneObject* panel, const char* name, const std::string& caption) {
  SceneObject* row = Row(panel, name, caption);
  // The track runs from 140 to 376 and the mute button starts at 460 - 56 = 404, so the 28-wide
  // handle has room to overhang the track's end by half its width.
  Slider* slider = SliderControl(row, kCaptionWidth + 10.0f, 236.0f);

  // The mute button shows whether the channel is audible.
  SceneObject* mute = Node("Mute", row, {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {56.0f, 56.0f});
  Panel(mute, ColourController::DefaultColour(), 14.0f);
  mute->AddComponent<Button>();
  Image* icon = Icon(mute, "sound_on", {0.0f, -10.0f}, 36.0f, ColourController::DefaultIconColour());
  FocusRing(mute, 14.0f);
  auto* volume = mute->AddComponent<S>();
  volume->_slider = slider;
  volume->_icon = icon;
  volume->_audioOn = UIIcons::Shared().Get("sound_on");
  volume->_audioOff = UIIcons::Shared().Get("sound_off");
  return row;
}

// All sound on or off: an icon and the words for the state.
SceneObject* SoundRow(SceneObject* panel) {
  SceneObject* row = Row(panel, "Sound", "settings.sound");
  SceneObject* button = WideButton(row, "SoundButton");
  SceneObject* iconNode = Node("IconSlot", button, {0.0f, 0.5f}, {0.0f, 0.5f}, {8.0f, 0.0f}, {48.0f, 48.0f});
  Image* icon = Icon(iconNode, "sound_on", {0.0f, -6.0f}, 36.0f, ColourController::DefaultIconColour());
  // The words start at 64, past the icon's slot (8 to 56), and end 12 short of the button's right
  // edge.
  SceneObject* textNode = Node("State", button, {0.0f, 0.0f}, {0.0f, 0.0f}, {64.0f, 0.0f}, {kControlWidth - 76.0f, 56.0f});
  Text* text = LocalisedLabel(textNode, "audio.on", 22.0f, 0.0f, 56.0f, engine::HorizontalAlign::Left);
  auto* audio = button->AddComponent<UIButtonAudio>();
  audio->audioText = text;
  audio->audioIcon = icon;
  audio->audioOnSprite = UIIcons::Shared().Get("sound_on");
  audio->audioOffSprite = UIIcons::Shared().Get("sound_off");
  return row;
}

// One wide button with an icon and, to its right, one pip per quality level.
SceneObject* GraphicsRow(SceneObject* panel) {
  SceneObject* row = Row(panel, "Graphics", "settings.graphics");
  SceneObject* button = WideButton(row, "GraphicsButton");
  SceneObject* iconNode = Node("IconSlot", button, {0.0f, 0.5f}, {0.0f, 0.5f}, {8.0f, 0.0f}, {48.0f, 48.0f});
  Icon(iconNode, "graphics", {0.0f, -6.0f}, 36.0f, ColourController::DefaultIconColour());
  auto* graphics = button->AddComponent<UIButtonGraphics>();
  graphics->graphicsOn = UIIcons::Shared().Get("pip_on");
  graphics->graphicsOff = UIIcons::Shared().Get("pip_off");
  // Pips start at 76, 134, 192 and 250, and the last ends at 290, inside the button's 318. They
  // are appended from left to right, so index 0 is the leftmost.
  for (int i = 0; i < 4; ++i) {
    SceneObject* slot = Node("Pip", button, {0.0f, 0.5f}, {0.0f, 0.5f}, {76.0f + 58.0f * static_cast<float>(i), 0.0f},
                             {40.0f, 40.0f});
    graphics->graphicsPip.emplace_back(Icon(slot, "pip_off", {0.0f, -6.0f}, 28.0f, Palette::text));
  }
  return row;
}

// The current language's name; pressing it opens the language list.
SceneObject* LanguageRow(SceneObject* panel, SceneObject* languagePanel) {
  SceneObject* row = Row(panel, "Language", "settings.language");
  SceneObject* button = WideButton(row, "LanguageButton");
  Label(button, "", 22.0f, 0.0f, 56.0f)->sceneObject().AddComponent<Localisation::UILanguageName>();
  auto* open = button->AddComponent<UIButtonPanel>();
  open->panel = languagePanel;
  open->action = UIButtonPanel::Action::Open;
  return row;
}

// The picker for the grid's colour, over the settings; every pick shows on the grid at once.
SceneObject* GridPanel(SceneObject& canvas, Image* swatch, ColourPicker*& pickerOut) {
  // The picker is built at full size inside a shrunken node, so the panel is sized from the scaled
  // measures, plus room for the title and the Close button.
  const float pickerW = kPickerWidth * kGridPickerScale, pickerH = kPickerHeight * kGridPickerScale;
  const float width = pickerW + 48.0f, height = 64.0f + pickerH + 92.0f;
  SceneObject* panel = Node("GridColourPanel", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {width, height});
  panel->SetActive(false);
  Panel(panel, Palette::modalPanel, 24.0f);
  LocalisedLabel(Node("Title", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -12.0f}, {width - 32.0f, 44.0f}),
                 "settings.gridColour", 26.0f, 0.0f, 44.0f);
  // Scaling works round the pivot, here the centre, so the offset takes half the scaled height.
  // That puts the visible top edge 60 below the panel's top, clear of the title, which ends at 56.
  SceneObject* scaled = Node("Scaled", panel, {0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, -(60.0f + pickerH * 0.5f)},
                             {kPickerWidth, kPickerHeight});
  scaled->transform().SetLocalScale(glm::vec3(kGridPickerScale, kGridPickerScale, 1.0f));
  // The picker goes back through `pickerOut` because the return value is the panel, and the caller
  // passes the picker on to UIGridPreferences.
  pickerOut = BuildColourPicker(scaled, swatch, SetGrid::kColourProperty);

  SceneObject* close = PanelCloseButton(panel, "GridCloseButton");

  auto* focus = panel->AddComponent<UIPanelFocus>();
  focus->firstSelected = close->GetComponent<Button>();
  auto* escape = panel->AddComponent<EscapeKeyTriggerEvent>();
  // The references are tested on each press, as either object may be gone by then. The settings
  // panel has a handler of the same kind, so TakesBack() must agree before this one closes its
  // panel.
  escape->OnEscapeEvent = [p = engine::Ref<SceneObject>(panel), f = engine::Ref<UIPanelFocus>(focus)] {
    if (p && f && f->TakesBack()) p->SetActive(false);
  };
  return panel;
}

}  // namespace

SettingsScreen BuildSettingsScreen(SceneObject& canvas) {
  SettingsScreen out;
  // A dimmed backdrop over the whole screen catches stray presses while the panel is open.
  SceneObject* backdrop = Node("SettingsBackdrop", &canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  backdrop->GetComponent<RectTransform>()->Stretch();
  Panel(backdrop, glm::vec4(0.0f, 0.0f, 0.0f, 0.45f), 0.0f);
  backdrop->SetActive(false);
  // Made after the backdrop so that it draws over it. The size is provisional:
  // UISettingsLayout::Apply replaces it.
  SceneObject* panel = Node("SettingsPanel", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 480.0f});
  panel->SetActive(false);
  out.panel = panel;
  Panel(panel, Palette::modalPanel, 24.0f);
  panel->AddComponent<UISettingsBackdrop>()->backdrop = backdrop;
  SceneObject* title = Node("Title", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -12.0f}, {kSettingsRowWidth, 48.0f});
  LocalisedLabel(title, "settings.title", 30.0f, 0.0f, 48.0f);

  // Built ahead of the rows because LanguageRow stores the pointer in its button.
  SceneObject* languagePanel = BuildLanguagePanel(canvas);
  out.languagePanel = languagePanel;

  // The index is the place on screen: 0 to 3 fill the left column of a wide canvas, 4 to 7 the
  // right. Each entry must be set, since the loop that hands them to the layout does not test for
  // null.
  std::array<SceneObject*, kSettingsRows> rows{};
  rows[0] = VolumeRow<UISliderSoundEffect>(panel, "Effects", "settings.effects");
  rows[1] = VolumeRow<UISliderMusic>(panel, "Music", "settings.music");
  rows[2] = SoundRow(panel);
  rows[3] = GraphicsRow(panel);
  rows[4] = LanguageRow(panel, languagePanel);

  // The grid: its colour opens the picker, the slider sets how strongly it shows, the reset
  // puts both back.
  rows[5] = Row(panel, "GridColour", "settings.grid");
  SceneObject* swatchButton = WideButton(rows[5], "GridColourButton");
  // Narrows the standard button to 250 and shifts it left by 68, which is the reset button's 56
  // and a gap of 12.
  swatchButton->GetComponent<RectTransform>()->sizeDelta = {kControlWidth - 68.0f, 56.0f};
  swatchButton->GetComponent<RectTransform>()->anchoredPosition = {-68.0f, 0.0f};
  SceneObject* swatchNode = Node("Swatch", swatchButton, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                 {kControlWidth - 68.0f - 20.0f, 36.0f});
  // Starts from the colour the shaders hold now, so the swatch matches the grid before anything is
  // picked.
  Image* swatch = Panel(swatchNode, engine::Shader::GetGlobalColour(SetGrid::kColourProperty), 10.0f);
  swatch->raycastTarget = false;
  ColourPicker* picker = nullptr;
  SceneObject* gridPanel = GridPanel(canvas, swatch, picker);
  out.gridPanel = gridPanel;
  auto* openPicker = swatchButton->AddComponent<UIButtonPanel>();
  openPicker->panel = gridPanel;
  openPicker->action = UIButtonPanel::Action::Open;
  SceneObject* reset = Node("GridResetButton", rows[5], {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {56.0f, 56.0f});
  Panel(reset, ColourController::DefaultColour(), 14.0f);
  reset->AddComponent<Button>();
  Icon(reset, "reset", {0.0f, -8.0f}, 34.0f, ColourController::DefaultIconColour());
  FocusRing(reset, 14.0f);

  rows[6] = Row(panel, "GridIntensity", "settings.gridIntensity");
  // At 306 wide the track ends at 446, leaving 14 to the row's edge for half of the handle.
  Slider* intensity = SliderControl(rows[6], kCaptionWidth + 10.0f, kSettingsRowWidth - kCaptionWidth - 24.0f);
  auto* intensityLink = intensity->sceneObject().AddComponent<UIIntensitySlider>();
  intensityLink->slider = intensity;
  intensityLink->shaderValue = SetGrid::kIntensityProperty;

  // Holds both of the grid's controls, so one call can reset them together. It has to come after
  // GridPanel, which sets `picker`.
  auto* store = panel->AddComponent<UIGridPreferences>();
  store->intensitySlider = intensity;
  store->picker = picker;
  reset->AddComponent<UIButtonSettingsAction>()->action = [s = engine::Ref<UIGridPreferences>(store)] {
    if (s) s->ResetToDefaults();
  };
  // The screen can be built while no grid exists, and then this link is skipped. The list is
  // assigned, not appended to, so building the screen again leaves no slider of the earlier one in
  // it.
  if (SetGrid* grid = SetGrid::instance.get()) {
    grid->gridColourElement = swatch;
    grid->slidersToReset = {intensity};
  }

  // Less camera shake: a switch.
  rows[7] = Row(panel, "ReducedMotion", "settings.reducedMotion");
  SceneObject* toggle = Node("ReducedMotionSwitch", rows[7], {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {96.0f, 48.0f});
  Image* track = Panel(toggle, ColourController::DefaultColour(), 24.0f);
  toggle->AddComponent<Button>();
  FocusRing(toggle, 24.0f);
  // The knob starts at the left end of its travel, which `knobTravel` sets to the same 22. With a
  // radius of 18 it reaches 40 of the track's 48 on either side.
  SceneObject* knob = Node("Knob", toggle, {0.5f, 0.5f}, {0.5f, 0.5f}, {-22.0f, 0.0f}, {36.0f, 36.0f});
  Panel(knob, Palette::text, 18.0f)->raycastTarget = false;
  auto* reduced = toggle->AddComponent<UISwitchPreference>();
  reduced->preferenceKey = "ReducedMotion";
  reduced->track = track;
  reduced->knob = knob->GetComponent<RectTransform>();
  reduced->knobTravel = 22.0f;

  PanelCloseButton(panel);

  auto* layout = panel->AddComponent<UISettingsLayout>();
  layout->box = panel->GetComponent<RectTransform>();
  for (int i = 0; i < kSettingsRows; ++i) layout->rows[static_cast<size_t>(i)] = rows[static_cast<size_t>(i)]->GetComponent<RectTransform>();
  layout->gridPanel = gridPanel->GetComponent<RectTransform>();

  auto* focus = panel->AddComponent<UIPanelFocus>();
  // VolumeRow returns the row and not its slider, so the slider is looked up among the row's
  // direct children.
  for (engine::Transform* c : rows[0]->transform().children())
    if (auto* first = c->sceneObject().GetComponent<Slider>()) focus->firstSelected = first;
  auto* escape = panel->AddComponent<EscapeKeyTriggerEvent>();
  escape->OnEscapeEvent = [p = engine::Ref<SceneObject>(panel), f = engine::Ref<UIPanelFocus>(focus)] {
    if (p && f && f->TakesBack()) p->SetActive(false);
  };
  return out;
}

// The language list and the picker are built all the same; only the references to them are
// dropped. A caller that has to track those panels needs BuildSettingsScreen.
SceneObject* BuildSettingsPanel(SceneObject& canvas) { return BuildSettingsScreen(canvas).panel.get(); }

}  // namespace Quillon::UI
