// A warm UI frame (draw list, hit tests, pointer events) must not touch the heap.
#include <gtest/gtest.h>

#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Ui.h"
#include "support/AllocationCounter.h"

namespace {

using namespace engine::ui;

TEST(UiAllocation, AWarmFrameAllocatesNothing) {
  // A count of zero proves something only if the hook is really counting.
  ASSERT_TRUE(vc::test::AllocationHookIsLive());
  engine::Engine e;
  auto& render = e.AddSystem(std::make_unique<engine::RenderSystem>(std::make_unique<engine::NullDevice>(1280, 720)));
  auto& ui = e.AddSystem(std::make_unique<UiSystem>(&render));
  Screen::Set({1280, 720});
  auto* canvas = engine::SceneObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto* es = engine::SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  auto icons = std::make_shared<Bitmap>();
  icons->Resize(8, 8);
  for (int i = 0; i < 8; ++i) {
    auto* o = engine::SceneObject::Create("entry");
    o->SetLayer(5);
    o->transform().SetParent(&canvas->transform(), false);
    // Entries are 100 wide and start every 120 units, so entry 0 spans 20 to 120 and entry 7 spans
    // 860 to 960, with gaps of 20 between them.
    o->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {20.0f + 120.0f * i, 20}, {100, 100});
    o->AddComponent<Image>()->cornerRadius = 16;
    o->AddComponent<Toggle>();
    auto* icon = engine::SceneObject::Create("icon");
    icon->transform().SetParent(&o->transform(), false);
    icon->AddComponent<RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -10}, {48, 48});
    auto* img = icon->AddComponent<Image>();
    img->sprite.bitmap = icons;
    img->sprite.distanceField = true;
    auto* label = engine::SceneObject::Create("label");
    label->transform().SetParent(&o->transform(), false);
    label->AddComponent<RectTransform>()->Place({0.5f, 0}, {0.5f, 0}, {0, 8}, {96, 24});
    label->AddComponent<Text>()->text = "Weapon " + std::to_string(i);
  }
  // One interface frame without the rest of the engine: the pointer is placed, its events are
  // processed, and the draw list is built. At y = 60 the pointer crosses the entries, which span
  // 20 to 120 in height.
  auto frame = [&](float x) {
    es->input().mousePosition = {x, 60.0f};
    es->Process();
    ui.BuildDrawList();
  };
  // Warms up whatever is allocated on first use, with both a moving and a resting pointer, before
  // counting starts.
  for (int i = 0; i < 5; ++i) {
    e.Step(1.0f / 60.0f);
    frame(40.0f + 100.0f * i);
    frame(40.0f + 100.0f * i);  // and standing still
  }
  vc::test::AllocationCounter allocations;
  for (int i = 0; i < 20; ++i) {
    // Sweeps x from 30 to 885. The warm-up stopped at 440, so with one unit to a pixel the later
    // entries are hovered for the first time while allocations are counted.
    frame(30.0f + 45.0f * i);
    // Idle frames: the same list again, drawn by the engine's own frame too.
    frame(30.0f + 45.0f * i);
    e.Step(1.0f / 60.0f);
  }
  EXPECT_EQ(allocations.Count(), 0);
  // Guards against a zero count that came from drawing nothing.
  EXPECT_FALSE(ui.drawList().indices().empty());
}

}  // namespace
