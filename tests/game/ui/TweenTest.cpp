/*
 * Follows scale and window animations through time by advancing small frames and comparing sizes,
 * states and active flags with worked-out timings. A scale tween grows a list of children one
 * after another and shrinks them together; a window tween sizes its panel first and then starts
 * the scale tween on the same object. Both are started through TriggerTransition, which opens or
 * closes depending on the current state. Two tests run the game at half speed to show that the
 * animations follow real time.
 */
#include "GameUiFixture.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/UIButtonTriggerTween.h"
#include "game/ui/WindowTween.h"

using engine::ui::Button;
using engine::ui::Image;
using Quillon::Tween::CurrentState;
using Quillon::Tween::ScaleTween;
using Quillon::Tween::UIButtonTriggerTween;
using Quillon::Tween::WindowTween;

namespace {

struct Tweens : GameUiFixture {
  std::vector<engine::SceneObject*> items;
  // Builds a tween over `count` buttons parented to the host, which is inactive until the list is
  // complete. Items start inactive, and `items` keeps them in the same order as objectsToTween, so
  // Scale(i) reads the tween's i-th object. Linear curves make scale proportional to elapsed time,
  // which the numeric checks rely on.
  ScaleTween* MakeScaleTween(engine::SceneObject* host, int count, float length) {
    host->SetActive(false);
    auto* tween = host->AddComponent<ScaleTween>();
    tween->length = length;
    tween->scaleInCurve = Quillon::Tween::AnimationCurve::Linear();
    tween->scaleOutCurve = Quillon::Tween::AnimationCurve::Linear();
    for (int i = 0; i < count; ++i) {
      auto* item = Element("item", {10.0f + 60.0f * i, 10}, {50, 50}, host);
      item->AddComponent<Image>();
      item->AddComponent<Button>();
      item->SetActive(false);
      items.push_back(item);
      tween->objectsToTween.push_back(item);
    }
    host->SetActive(true);
    return tween;
  }
  float Scale(int i) const { return items[static_cast<size_t>(i)]->transform().localScale().x; }
};

TEST_F(Tweens, ScaleTweenStaggersOnRealTimeAtHalfSpeedGame) {
  engine::Time::SetTimeScale(0.5f);
  auto* tween = MakeScaleTween(Element("menu", {0, 0}, {400, 100}), 3, 0.3f);
  Frame();
  tween->TriggerTransition(false);
  EXPECT_EQ(tween->currentState, CurrentState::Expand);
  EXPECT_TRUE(items[2]->activeSelf());
  // Item i starts i x 0.1 s after the first and takes a sixth of a second, in real seconds.
  Seconds(0.1f, 0.01f);
  // After 0.1 s item 0 is 0.1 / 0.167 = 0.6 of the way. Counted in game time at half speed it
  // would be at 0.3 and fail. Item 2 does not start until 0.2 s.
  EXPECT_GT(Scale(0), 0.5f);
  EXPECT_LT(Scale(2), 0.05f);
  // Fails only if the button is enabled while the tween already reports idle, so either condition
  // being false is enough.
  EXPECT_FALSE(items[2]->GetComponent<Button>()->enabled() && tween->CheckIdle());
  // The last item ends at 0.2 + 0.167 = 0.367 s, well within the 0.5 s that have now passed.
  Seconds(0.4f, 0.01f);
  EXPECT_TRUE(tween->CheckIdle());
  EXPECT_TRUE(tween->CheckOpen());
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Scale(i), 1.0f);

  // Closing: buttons stop at once, everything shrinks together, objects deactivate at the end.
  tween->TriggerTransition(true);
  EXPECT_FALSE(items[0]->GetComponent<Button>()->enabled());
  Seconds(0.2f, 0.01f);
  EXPECT_TRUE(tween->CheckIdle());
  EXPECT_FALSE(items[0]->activeSelf());
  EXPECT_FLOAT_EQ(Scale(1), 0.0f);

  // Closed and told to close: stays closed. Without `close` it opens.
  tween->TriggerTransition(true);
  EXPECT_TRUE(tween->CheckIdle());
  EXPECT_FALSE(tween->CheckOpen());
  tween->TriggerTransition(false);
  EXPECT_EQ(tween->currentState, CurrentState::Expand);
}

TEST_F(Tweens, OnlyTheFirstAnimationWaitsForTheDelay) {
  auto* tween = MakeScaleTween(Element("menu", {0, 0}), 1, 0.0f);
  tween->delayTransition = 0.2f;
  Frame();
  tween->TriggerTransition(false);
  // 0.18 s is still inside the 0.2 s delay. The next wait brings the total to 0.43 s, past the 0.2
  // + 0.167 = 0.367 s at which the item is fully grown.
  Seconds(0.18f, 0.01f);
  EXPECT_FLOAT_EQ(Scale(0), 0.0f);
  Seconds(0.25f, 0.01f);
  EXPECT_TRUE(tween->CheckOpen() && tween->CheckIdle());
  tween->TriggerTransition(false);  // closes
  Seconds(0.05f, 0.01f);
  // After only 0.05 s the item is already shrinking, which it could not be if the 0.2 s delay
  // applied again.
  EXPECT_LT(Scale(0), 1.0f);
}

TEST_F(Tweens, InstantCloseSnapsToZeroAndHides) {
  auto* tween = MakeScaleTween(Element("menu", {0, 0}), 2, 0.0f);
  Frame();
  tween->TriggerTransition(false);
  Seconds(0.3f);
  // No frame runs after this call, so the state, the scale and the stored progress must all be
  // final when it returns.
  tween->TriggerTransitionInstant();
  EXPECT_FALSE(tween->CheckOpen());
  EXPECT_TRUE(tween->CheckIdle());
  EXPECT_FLOAT_EQ(Scale(0), 0.0f);
  EXPECT_FLOAT_EQ(tween->transition[1], 0.0f);
}

TEST_F(Tweens, AddObjectsGoesBetweenTheEnds) {
  auto* tween = MakeScaleTween(Element("menu", {0, 0}), 2, 0.0f);
  auto* a = Element("a", {0, 0});
  auto* b = Element("b", {0, 0});
  // New objects go after the first entry and before the last, keeping their own order. The
  // transition list has to grow with them, since it holds one progress value per object.
  tween->AddObjects({a, b});
  ASSERT_EQ(tween->objectsToTween.size(), 4u);
  EXPECT_EQ(tween->objectsToTween[0].get(), items[0]);
  EXPECT_EQ(tween->objectsToTween[1].get(), a);
  EXPECT_EQ(tween->objectsToTween[2].get(), b);
  EXPECT_EQ(tween->objectsToTween[3].get(), items[1]);
  EXPECT_EQ(tween->transition.size(), 4u);
}

TEST_F(Tweens, WindowOpensWidthThenHeightThenContentsOnRealTime) {
  engine::Time::SetTimeScale(0.5f);
  auto* panel = Element("window", {100, 100}, {800, 600});
  // MakeScaleTween leaves the panel active; it is adding the window tween that switches it off, as
  // the check below shows.
  auto* contents = MakeScaleTween(panel, 2, 0.0f);
  auto* window = panel->AddComponent<WindowTween>();
  window->rectSize = {800, 600};
  auto* rect = panel->GetComponent<engine::ui::RectTransform>();
  EXPECT_FALSE(panel->activeSelf());

  auto* buttonObject = Element("open", {1000, 100});
  buttonObject->AddComponent<Image>();
  buttonObject->AddComponent<Button>();
  auto* trigger = buttonObject->AddComponent<UIButtonTriggerTween>();
  trigger->windowTween = window;
  int finished = 0;
  trigger->onFinishedTweenEvent = [&] { ++finished; };
  Frame();

  Click({1050, 150});
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(window->currentState, CurrentState::Expand);
  // 800 units at 7500 a second: about 0.107 s of width, then 500 of height in about 0.067 s.
  Seconds(0.06f, 0.005f);
  // 0.06 s at 7500 units a second is 450 of width, while the height still has its starting 100. In
  // game time it would be only 225.
  EXPECT_GT(rect->size().x, 400.0f);
  EXPECT_LT(rect->size().x, 800.0f);
  EXPECT_FLOAT_EQ(rect->size().y, 100.0f);
  // A trigger meanwhile only activates the panel.
  window->TriggerTransition(false);
  EXPECT_EQ(window->currentState, CurrentState::Expand);
  // Now 0.11 s in, just past the 0.107 s the width needs, so the height has barely begun to grow.
  Seconds(0.05f, 0.005f);
  EXPECT_FLOAT_EQ(rect->size().x, 800.0f);
  EXPECT_LT(rect->size().y, 600.0f);
  Seconds(0.1f, 0.005f);
  EXPECT_TRUE(window->CheckIdle());
  EXPECT_FLOAT_EQ(rect->size().y, 600.0f);
  // The finish event comes when the window itself is done, while its contents are only starting to
  // expand. Closing raises it once more.
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(contents->currentState, CurrentState::Expand);
  Seconds(0.2f, 0.005f);
  EXPECT_TRUE(contents->CheckOpen() && contents->CheckIdle());

  // Close: contents pop out, then height, then width; the panel ends inactive and zero-sized.
  window->TriggerTransition(false);
  EXPECT_EQ(window->currentState, CurrentState::Shrink);
  Seconds(0.5f, 0.005f);
  EXPECT_TRUE(window->CheckIdle());
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(rect->size().x, 0.0f);
}

}  // namespace
