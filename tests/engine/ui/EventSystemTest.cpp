#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"

using namespace engine::ui;

namespace {

// Records the callbacks an object receives.
struct Probe : engine::Behaviour,
               IPointerEnterHandler,
               IPointerExitHandler,
               IPointerClickHandler,
               ISelectHandler,
               IDeselectHandler {
  std::vector<std::string> log;
  void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
  void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
  void OnSelect(BaseEventData&) override { log.push_back("select"); }
  void OnDeselect(BaseEventData&) override { log.push_back("deselect"); }
};

std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
  std::vector<std::string> n;
  for (const auto& h : hits) n.push_back(h.object->name());
  return n;
}

TEST_F(UiFixture, HitTestsFollowDrawOrderAndCanvasGroups) {
  Box("back", nullptr, {100, 100}, {300, 300});
  auto* panel = Box("panel", nullptr, {150, 150}, {200, 200});
  Box("icon", &panel->sceneObject(), {10, 10}, {50, 50});
  Box("hidden", nullptr, {100, 100}, {300, 300})->sceneObject().SetActive(false);
  Box("decor", nullptr, {100, 100}, {300, 300})->raycastTarget = false;

  // A second canvas drawn above the first although it was made earlier... made later here,
  // but with a lower sorting order, so it sits underneath.
  auto* under = engine::SceneObject::Create("UnderCanvas");
  under->AddComponent<RectTransform>();
  under->AddComponent<Canvas>()->sortingOrder = -1;
  Box("underBox", under, {0, 0}, {1280, 720});

  std::vector<RaycastResult> hits;
  events->RaycastAll({170, 170}, hits);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"icon", "panel", "back", "underBox"}));
  EXPECT_GT(hits[0].depth, hits[1].depth);

  // A group that lets the pointer through hides the whole subtree from hits, even when it
  // is fully visible; a transparent group still takes them.
  auto* group = panel->sceneObject().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  events->RaycastAll({170, 170}, hits);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"back", "underBox"}));
  group->blocksRaycasts = true;
  group->alpha = 0.0f;
  events->RaycastAll({170, 170}, hits);
  EXPECT_EQ(Names(hits).front(), "icon");

  // Disabling a canvas removes all of it.
  under->GetComponent<Canvas>()->SetEnabled(false);
  events->RaycastAll({5, 5}, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(UiFixture, PointerOverIsTrackedPerFingerId) {
  Box("button", nullptr, {0, 0}, {200, 200});
  auto& in = events->input();
  in.mousePosition = {900, 600};
  in.touchCount = 2;
  in.touches[0] = {3, {50, 50}, true, false};
  in.touches[1] = {7, {800, 500}, true, false};
  Frame();
  EXPECT_TRUE(events->IsPointerOverGameObject(3));
  EXPECT_FALSE(events->IsPointerOverGameObject(7));
  EXPECT_FALSE(events->IsPointerOverGameObject());
  EXPECT_EQ(events->PointerEnterObject(3)->name(), "button");

  // Finger 7 slides onto the button; finger 3 lifts and still counts for the frame it ended in.
  in.touches[0].ended = true;
  in.touches[1].position = {60, 60};
  Frame();
  EXPECT_TRUE(events->IsPointerOverGameObject(3));
  EXPECT_TRUE(events->IsPointerOverGameObject(7));
  Frame();
  EXPECT_FALSE(events->IsPointerOverGameObject(3));
  EXPECT_TRUE(events->IsPointerOverGameObject(7));
}

TEST_F(UiFixture, HoverClickAndSelectionCallbacks) {
  auto* img = Box("item", nullptr, {100, 100}, {100, 50});
  auto* probe = img->sceneObject().AddComponent<Probe>();
  auto* child = Box("label", &img->sceneObject(), {5, 5}, {50, 20});

  MouseTo({110, 110});
  MouseTo({120, 112});  // onto the child: still inside the item, no second enter
  EXPECT_EQ(probe->log, (std::vector<std::string>{"enter"}));
  (void)child;

  Click({120, 112});
  EXPECT_EQ(probe->log.back(), "click");
  events->SetSelectedGameObject(&img->sceneObject());
  EXPECT_EQ(probe->log.back(), "select");
  // A press on empty space clears the selection.
  Click({900, 600});
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"enter", "click", "select", "exit", "deselect"}));

  // Press on the item, release elsewhere: no click.
  probe->log.clear();
  auto& in = events->input();
  in.mousePosition = {110, 110};
  in.mouseDown = in.mouseHeld = true;
  Frame();
  in.mousePosition = {700, 600};
  in.mouseHeld = false;
  in.mouseUp = true;
  Frame();
  EXPECT_EQ(probe->log, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(UiFixture, ButtonsNeverClickWhenNotInteractable) {
  auto* b = Element("b", nullptr, {0, 0}, {100, 100});
  b->AddComponent<Image>();
  auto* button = b->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  Click({50, 50});
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  Click({50, 50});
  auto* group = b->AddComponent<CanvasGroup>();
  button->interactable = true;
  group->interactable = false;
  Click({50, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->currentState(), Selectable::State::Disabled);
}

// A 3x2 grid of buttons 100 units apart:  a b c (top row)  d e f.
struct ButtonGridNavigation : UiFixture {
  std::vector<Button*> buttons;
  std::vector<int> presses = std::vector<int>(6, 0);
  void SetUp() override {
    UiFixture::SetUp();
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) {
      auto* o = Element(names[i], nullptr, {100.0f + 150.0f * (i % 3), 400.0f - 150.0f * (i / 3)}, {100, 100});
      o->AddComponent<Image>();
      auto* b = o->AddComponent<Button>();
      b->onClick.Add([this, i] { ++presses[static_cast<size_t>(i)]; });
      buttons.push_back(b);
    }
    Frame();
  }
  std::string Selected() const {
    auto* s = events->currentSelectedGameObject();
    return s ? s->name() : "";
  }
};

TEST_F(ButtonGridNavigation, ArrowsMoveToTheNeighbourInThatDirection) {
  buttons[0]->Select();
  struct Step {
    UiKey key;
    const char* expect;
  };
  const Step steps[] = {{UiKey::Right, "b"}, {UiKey::Right, "c"}, {UiKey::Right, "c"}, {UiKey::Down, "f"},
                        {UiKey::Left, "e"},  {UiKey::Up, "b"},    {UiKey::Up, "b"},    {UiKey::Left, "a"}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(Selected(), s.expect);
  }
  // A disabled neighbour is skipped.
  buttons[1]->interactable = false;
  Key(UiKey::Right);
  EXPECT_EQ(Selected(), "c");
}

TEST_F(ButtonGridNavigation, TabCyclesInReadingOrderAndReturnSubmits) {
  buttons[4]->Select();
  std::string order;
  for (int i = 0; i < 6; ++i) {
    Key(UiKey::Tab);
    order += Selected();
  }
  EXPECT_EQ(order, "fabcde");
  events->input().keysHeld[static_cast<size_t>(UiKey::Shift)] = true;
  Key(UiKey::Tab);
  EXPECT_EQ(Selected(), "d");
  events->input().keysHeld[static_cast<size_t>(UiKey::Shift)] = false;

  Key(UiKey::Return);
  EXPECT_EQ(presses[3], 1);
  // With nothing selected, keys do nothing.
  events->SetSelectedGameObject(nullptr);
  Key(UiKey::Tab);
  Key(UiKey::Right);
  EXPECT_EQ(Selected(), "");
}

TEST_F(ButtonGridNavigation, HeldArrowRepeatsAfterTheDelay) {
  buttons[0]->Select();
  events->repeatDelay = 0.1f;
  events->repeatRate = 0.1f;
  auto& in = events->input();
  in.keysHeld[static_cast<size_t>(UiKey::Right)] = true;
  Key(UiKey::Right);
  EXPECT_EQ(Selected(), "b");
  for (int i = 0; i < 3; ++i) Frame();  // 0.05 s: still waiting
  EXPECT_EQ(Selected(), "b");
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(Selected(), "c");
}

}  // namespace
