/*
 * Builds the piloting controls as one group under the game screen's canvas and returns references
 * to the parts. Two local helpers make the pictures and the round buttons. The stick's parts and
 * both fire buttons exist before the PlayerJoystick is added, because it is handed all of them.
 * One CanvasGroup covers the whole group and is switched off as the last step.
 */
#include "game/flow/JoystickUI.h"

#include "engine/ui/Ui.h"
#include "game/flow/GameControlsUI.h"
#include "game/flow/GameScreenUI.h"
#include "game/flow/UiBuild.h"
#include "game/input/PlayerJoystick.h"
#include "game/input/UIButtonControl.h"
#include "game/input/UIShootButton.h"
#include "game/settings/ColourController.h"
#include "game/ui/UIIcons.h"

using namespace engine::ui;
using engine::SceneObject;
using Quillon::Core::ColourController;
using Quillon::Core::Palette;
using namespace Quillon::UI;

namespace {

// Sized for a thumb at phone size: the canvas shrinks to 0.62 at most, so the stick stays
// above 130 pixels across and the main fire button above 90.
constexpr float kMargin = kJoystickMargin;
constexpr float kStick = kJoystickSize;
constexpr float kPrimary = 150.0f;
// At the 0.62 canvas scale this one comes to about 68 pixels, against 93 for the main fire button.
constexpr float kSecondary = 110.0f;
constexpr glm::vec4 kBackdrop{0.02f, 0.03f, 0.08f, 0.55f};

// Adds a square picture centred on its parent and returns the image, so that callers can still
// change its alpha.
Image* StickPart(SceneObject* parent, const char* name, std::string_view icon, float size, glm::vec4 colour) {
  SceneObject* o = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(size));
  Image* img = o->AddComponent<Image>();
  img->sprite = UIIcons::Shared().Get(icon);
  img->colour = colour;
  // The pictures lie over a backdrop that is meant to take the presses, so they must not catch
  // them.
  img->raycastTarget = false;
  return img;
}

// A round button: a dark disc, a rim, and its icon.
SceneObject* RoundButton(SceneObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos, float size,
                         std::string_view icon, glm::vec4 tint) {
  SceneObject* o = Node(name, parent, anchor, {0.5f, 0.5f}, pos, glm::vec2(size));
  // A corner radius of half the size turns the square panel into a disc: 75 for the 150 button.
  Panel(o, kBackdrop, size * 0.5f);
  Image* rim = StickPart(o, "Rim", "stick_ring", size, tint);
  rim->colour.a = 0.8f;
  StickPart(o, "Icon", icon, size * 0.56f, tint);
  return o;
}

}  // namespace

JoystickUI BuildJoystickUI(GameScreenUI& screen, const GameControlsUI& controls) {
  JoystickUI out;
  SceneObject* canvas = screen.canvas.get();
  SceneObject* group = Node("PilotControls", canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  // The node starts with no size; stretched over the canvas, it lets the children's corner anchors
  // mean the corners of the screen.
  group->GetComponent<RectTransform>()->Stretch();
  auto* canvasGroup = group->AddComponent<CanvasGroup>();
  out.group = group;

  const glm::vec4 rim = Palette::text;
  const glm::vec4 accent = ColourController::SelectedColour();
  // The pivot is the centre, so half the size is added to the margin: 28 + 110 = 138 from the left
  // and the bottom, which leaves 28 free at each edge.
  SceneObject* stick = Node("Joystick", group, {0.0f, 0.0f}, {0.5f, 0.5f},
                            {kMargin + kStick * 0.5f, kMargin + kStick * 0.5f}, glm::vec2(kStick));
  // The backdrop takes the presses: the whole disc is the stick's area.
  Panel(stick, kBackdrop, kStick * 0.5f);
  Image* base = StickPart(stick, "Base", "stick_base", kStick, rim);
  base->colour.a = 0.85f;
  Image* outer = StickPart(stick, "OuterRing", "stick_ring", kStick * 0.62f, rim);
  outer->colour.a = 0.35f;
  Image* inner = StickPart(stick, "InnerRing", "stick_ring", kStick * 0.5f, rim);
  inner->colour.a = 0.55f;
  Image* node = StickPart(stick, "Node", "stick_node", kStick * 0.4f, accent);

  // Anchored bottom right, so x runs negative: the centre is at -(28 + 75) = -103 and 103 up.
  SceneObject* primary = RoundButton(group, "ShootPrimary", {1.0f, 0.0f},
                                     {-(kMargin + kPrimary * 0.5f), kMargin + kPrimary * 0.5f}, kPrimary,
                                     "fire_primary", accent);
  // The centre is at -(28 + 150 + 24 + 55) = -257, so its right edge at -202 stays 24 clear of the
  // main button's left edge at -178. Its y of 28 + 55 = 83 puts both buttons on the same bottom
  // line.
  SceneObject* secondary = RoundButton(group, "ShootSecondary", {1.0f, 0.0f},
                                       {-(kMargin + kPrimary + 24.0f + kSecondary * 0.5f), kMargin + kSecondary * 0.5f},
                                       kSecondary, "fire_secondary", rim);
  out.primary = primary->AddComponent<UIShootButton>();
  auto* second = secondary->AddComponent<UIShootButton>();
  second->secondary = true;
  out.secondary = second;

  // Hands the ship back, above the fire buttons.
  SceneObject* leave = Node("LeaveShipButton", group, {1.0f, 0.0f}, {0.5f, 0.5f},
                            {-(kMargin + kPrimary * 0.5f), kMargin + kPrimary + 24.0f + 36.0f}, {72.0f, 72.0f});
  // The button's centre is 28 + 150 + 24 + 36 = 238 up, so its lower edge at 202 clears the main
  // button's top at 178 by 24.
  Panel(leave, kBackdrop, 36.0f);
  leave->AddComponent<Button>();
  Icon(leave, "close", {0.0f, -14.0f}, 44.0f, rim)->raycastTarget = false;
  leave->AddComponent<UIButtonControl>();
  out.leaveButton = leave;

  auto* joystick = stick->AddComponent<PlayerJoystick>();
  joystick->node = node->sceneObject().GetComponent<RectTransform>();
  joystick->innerRing = inner->sceneObject().GetComponent<RectTransform>();
  joystick->outerRing = outer->sceneObject().GetComponent<RectTransform>();
  joystick->_secondaryBtn = secondary;
  // The same group that is switched off below, so the stick can control the visibility of
  // everything built here.
  joystick->joystickCanvasGroup = canvasGroup;
  joystick->hideElements = controls.hide;
  joystick->shootPrimaryButton = primary;
  joystick->shootSecondaryButton = secondary;
  out.stick = joystick;
  ColourController::SetCanvas(canvasGroup, false);
  return out;
}
