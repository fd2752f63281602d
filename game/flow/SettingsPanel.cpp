#include "game/flow/SettingsPanel.h"

#include "engine/ui/Ui.h"
#include "game/flow/LanguagePanel.h"
#include "game/flow/UiBuild.h"
#include "game/settings/ColourController.h"
#include "game/ui/EscapeKeyTriggerEvent.h"
#include "game/ui/UIButtonGraphics.h"
#include "game/ui/UIButtonPanel.h"
#include "game/ui/UIIcons.h"
#include "game/ui/UILanguageName.h"
#include "game/ui/UISliderBase.h"

namespace Quillon::UI {

using namespace engine::ui;
using Core::ColourController;
using Core::Palette;
using engine::SceneObject;

namespace {

constexpr float kWidth = 520.0f;
constexpr float kRow = 72.0f;

SceneObject* Caption(SceneObject* row, const std::string& key) {
  SceneObject* label = Node("Caption", row, {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {120.0f, kRow});
  LocalisedLabel(label, key, 22.0f, 0.0f, kRow, engine::HorizontalAlign::Left);
  return label;
}

template <class S>
void VolumeRow(SceneObject* panel, const char* name, const std::string& caption, float y) {
  SceneObject* row = Node(name, panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {kWidth - 48.0f, kRow});
  Caption(row, caption);

  // Track, fill and handle.
  SceneObject* track = Node("Slider", row, {0.0f, 0.5f}, {0.0f, 0.5f}, {130.0f, 0.0f}, {250.0f, 14.0f});
  Panel(track, ColourController::DefaultColour(), 7.0f);
  SceneObject* fillArea = Node("Fill", track, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  fillArea->GetComponent<RectTransform>()->Stretch();
  Panel(fillArea, ColourController::SelectedColour(), 7.0f)->raycastTarget = false;
  SceneObject* handle = Node("Handle", track, {0.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {28.0f, 28.0f});
  Panel(handle, Palette::text, 14.0f)->raycastTarget = false;
  auto* slider = track->AddComponent<Slider>();
  slider->fillRect = fillArea->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  FocusRing(track, 7.0f);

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
}

// One wide button with an icon and, to its right, one pip per quality level.
void GraphicsRow(SceneObject* panel, float y) {
  SceneObject* row = Node("Graphics", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {kWidth - 48.0f, kRow});
  Caption(row, "settings.graphics");
  SceneObject* button = Node("GraphicsButton", row, {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {326.0f, 56.0f});
  Panel(button, ColourController::DefaultColour(), 14.0f);
  button->AddComponent<Button>();
  FocusRing(button, 14.0f);
  SceneObject* iconNode = Node("IconSlot", button, {0.0f, 0.5f}, {0.0f, 0.5f}, {8.0f, 0.0f}, {48.0f, 48.0f});
  Icon(iconNode, "graphics", {0.0f, -6.0f}, 36.0f, ColourController::DefaultIconColour());
  auto* graphics = button->AddComponent<UIButtonGraphics>();
  graphics->graphicsOn = UIIcons::Shared().Get("pip_on");
  graphics->graphicsOff = UIIcons::Shared().Get("pip_off");
  for (int i = 0; i < 4; ++i) {
    SceneObject* slot = Node("Pip", button, {0.0f, 0.5f}, {0.0f, 0.5f}, {80.0f + 58.0f * static_cast<float>(i), 0.0f},
                             {40.0f, 40.0f});
    graphics->graphicsPip.emplace_back(Icon(slot, "pip_off", {0.0f, -6.0f}, 28.0f, Palette::text));
  }
}

// The current language's name; pressing it opens the language list.
void LanguageRow(SceneObject* panel, SceneObject& canvas, float y) {
  SceneObject* row = Node("Language", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {kWidth - 48.0f, kRow});
  Caption(row, "settings.language");
  SceneObject* button = Node("LanguageButton", row, {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {326.0f, 56.0f});
  Panel(button, ColourController::DefaultColour(), 14.0f);
  button->AddComponent<Button>();
  FocusRing(button, 14.0f);
  Label(button, "", 22.0f, 0.0f, 56.0f)->sceneObject().AddComponent<Localisation::UILanguageName>();
  auto* open = button->AddComponent<UIButtonPanel>();
  open->panel = BuildLanguagePanel(canvas);
  open->action = UIButtonPanel::Action::Open;
}

}  // namespace

SceneObject* BuildSettingsPanel(SceneObject& canvas) {
  SceneObject* panel = Node("SettingsPanel", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kWidth, 520.0f});
  panel->SetActive(false);
  Panel(panel, Palette::modalPanel, 24.0f);
  SceneObject* title = Node("Title", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -16.0f}, {kWidth, 48.0f});
  LocalisedLabel(title, "settings.title", 30.0f, 0.0f, 48.0f);
  VolumeRow<UISliderSoundEffect>(panel, "Effects", "settings.effects", -80.0f);
  VolumeRow<UISliderMusic>(panel, "Music", "settings.music", -160.0f);
  GraphicsRow(panel, -240.0f);
  LanguageRow(panel, canvas, -320.0f);

  SceneObject* close = Node("CloseButton", panel, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 20.0f}, {200.0f, 56.0f});
  Panel(close, ColourController::DefaultColour(), 18.0f);
  close->AddComponent<Button>();
  LocalisedLabel(close, "common.close", 22.0f, 0.0f, 56.0f);
  FocusRing(close, 18.0f);
  auto* closeButton = close->AddComponent<UIButtonPanel>();
  closeButton->panel = panel;
  closeButton->action = UIButtonPanel::Action::Close;

  auto* escape = panel->AddComponent<EscapeKeyTriggerEvent>();
  escape->OnEscapeEvent = [p = engine::Ref<SceneObject>(panel)] {
    if (p) p->SetActive(false);
  };
  return panel;
}

}  // namespace Quillon::UI
