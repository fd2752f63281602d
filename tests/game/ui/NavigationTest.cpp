/*
 * Drives menu selection through simulated keys and pointer moves, then reads back which object is
 * selected and how its background is tinted. Two active entries and a tab handler on the canvas
 * form the common scene, and one frame runs before each test body starts. Selection lives in the
 * event system, so the tests either send input and look there, or set the selection directly and
 * watch the entry's colour follow. The later tests cover components that act only some time after
 * their object is activated.
 */
#include "GameUiFixture.h"
#include "game/ui/EscapeKeyTriggerEvent.h"
#include "game/ui/TabKeyToSelectMenuItem.h"
#include "game/ui/UIMenuItem.h"
#include "game/ui/UISelectMenuItemOnEnable.h"

using engine::ui::Button;
using engine::ui::Image;
using engine::ui::UiKey;

namespace {

struct MenuItemNavigation : GameUiFixture {
  engine::SceneObject* first = nullptr;
  engine::SceneObject* second = nullptr;
  Image* firstBg = nullptr;
  UIMenuItem* firstItem = nullptr;
  TabKeyToSelectMenuItem* tab = nullptr;
  void SetUp() override {
    GameUiFixture::SetUp();
    // The object stays inactive until the background is assigned, so whatever its components do on
    // activation already finds the image set.
    first = Inactive("first", {100, 400});
    firstBg = first->AddComponent<Image>();
    // The tab test expects exactly this grey back once the selection has moved on, so the two
    // values must change together.
    firstBg->colour = {0.1f, 0.1f, 0.1f, 1};
    first->AddComponent<Button>();
    firstItem = first->AddComponent<UIMenuItem>();
    firstItem->_iconBackground = firstBg;
    first->SetActive(true);
    second = Element("second", {300, 400});
    second->AddComponent<Image>();
    second->AddComponent<Button>();
    tab = canvasObject->AddComponent<TabKeyToSelectMenuItem>();
    tab->onTabSelectMenuItem = firstItem;
    Frame();
  }
  std::string Selected() const {
    auto* s = events->currentSelectedGameObject();
    return s ? s->name() : "";
  }
};

TEST_F(MenuItemNavigation, TabOrAHeldArrowEntersTheMenu) {
  Frame();
  EXPECT_EQ(Selected(), "");
  KeyDown(UiKey::Tab);
  EXPECT_EQ(Selected(), "first");
  ExpectColour(firstBg->colour, colours->selectedColour, "selected");
  // Tab again moves on through the menu.
  KeyDown(UiKey::Tab);
  EXPECT_EQ(Selected(), "second");
  ExpectColour(firstBg->colour, glm::vec4(0.1f, 0.1f, 0.1f, 1), "deselected");

  // With nothing selected, a held arrow selects the entry on every frame until something is.
  events->SetSelectedGameObject(nullptr);
  // The key is written straight into the input and never released here, so the second Frame below
  // still sees it held.
  events->input().keysHeld[static_cast<size_t>(UiKey::Down)] = true;
  Frame();
  EXPECT_EQ(Selected(), "first");
  events->SetSelectedGameObject(nullptr);
  Frame();
  EXPECT_EQ(Selected(), "first");
}

TEST_F(MenuItemNavigation, MenuItemHoverOverTheSelectionShowsBoth) {
  events->SetSelectedGameObject(first);
  MouseTo({150, 450});
  ExpectColour(firstBg->colour, colours->hoverAndSelectedBtnColour, "hover and selected");
  MouseTo({900, 100});
  ExpectColour(firstBg->colour, colours->selectedColour, "selected after leaving");
}

TEST_F(MenuItemNavigation, EscapeIsIgnoredJustAfterTheMenuOpens) {
  auto* panel = Element("panel", {600, 100});
  panel->SetActive(false);
  auto* esc = panel->AddComponent<EscapeKeyTriggerEvent>();
  int escapes = 0;
  esc->OnEscapeEvent = [&] { ++escapes; };
  panel->SetActive(true);
  // Only 0.3 s have passed since activation, so the press is dropped; the next wait brings the
  // total to 0.7 s, and that press counts.
  Seconds(0.3f);
  KeyDown(UiKey::Escape);
  EXPECT_EQ(escapes, 0);
  Seconds(0.4f);
  KeyDown(UiKey::Escape);
  EXPECT_EQ(escapes, 1);
  // Closing and reopening waits again.
  panel->SetActive(false);
  panel->SetActive(true);
  KeyDown(UiKey::Escape);
  EXPECT_EQ(escapes, 1);
}

TEST_F(MenuItemNavigation, SelectOnEnableSelectsAfterTheDelay) {
  second->SetActive(false);
  second->AddComponent<UISelectMenuItemOnEnable>();
  second->SetActive(true);
  Seconds(0.5f);
  EXPECT_EQ(Selected(), "");
  Seconds(0.2f);
  EXPECT_EQ(Selected(), "second");
}

}  // namespace
