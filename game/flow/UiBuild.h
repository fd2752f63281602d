#pragma once
// Small builders the game's screens share: a rect node, a panel, an icon, a label, a focus ring,
// a modal panel's Close button.
#include <string>
#include <string_view>

#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"

class UIMenuItem;

namespace Quillon::UI {

engine::SceneObject* Node(const char* name, engine::SceneObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                          glm::vec2 pos, glm::vec2 size);
engine::ui::Image* Panel(engine::SceneObject* o, glm::vec4 colour, float radius);
engine::ui::Image* Icon(engine::SceneObject* parent, std::string_view name, glm::vec2 pos, float size, glm::vec4 colour);
// A label along the bottom of `parent`, `height` tall, `bottom` up from its lower edge.
engine::ui::Text* Label(engine::SceneObject* parent, const std::string& text, float fontSize, float bottom, float height);
// The same label showing the text of a localisation key (see docs/architecture.md, "Texts").
// The alignment is given here because right-to-left languages mirror it from the start.
engine::ui::Text* LocalisedLabel(engine::SceneObject* parent, const std::string& key, float fontSize, float bottom,
                                 float height, engine::HorizontalAlign alignment = engine::HorizontalAlign::Centre);
// A transparent outline that lights up while the entry has keyboard focus or the pointer.
UIMenuItem* FocusRing(engine::SceneObject* owner, float radius);
// The Close button centred along the bottom of a modal `panel`; pressing it closes the panel.
engine::SceneObject* PanelCloseButton(engine::SceneObject* panel, const char* name = "CloseButton");

// Scales `panel` down about its pivot while the canvas is too small for it, so its title and
// its Close button stay on screen.
void FitOnScreen(engine::SceneObject* panel);

// What every screen needs once: the interface's system on the engine (added when missing, as
// it outlives scenes), and the scene's colours and event system.
void AddInterfaceBasics();
// A screen canvas laid out for 1280 x 720 (720 x 1280 upright). In small windows it shrinks to
// 0.62 at most, where labels still read, so the menu leaves more of the play area clear.
engine::SceneObject* MakeCanvas(const char* name, int sortingOrder);

}  // namespace Quillon::UI
