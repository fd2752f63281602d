/*
 * Drives a small live UI without a window: SetUp builds a canvas, an EventSystem and a
 * ColourController, and the helpers write pointer or key state straight into the event system's
 * input and then step the engine. Everything passes through Frame, so each helper returns after
 * its input has been processed. The raw pointers are null until SetUp has run, so a derived
 * fixture has to call it before using any helper.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"
#include "game/settings/ColourController.h"

using Quillon::Core::ColourController;

// A 1280x720 canvas with an event system and a colour controller; the test writes input.
struct GameUiFixture : ::testing::Test {
  // Built with the fixture itself, so an engine already exists when SetUp creates the first scene
  // object.
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::SceneObject* canvasObject = nullptr;
  engine::ui::EventSystem* events = nullptr;
  ColourController* colours = nullptr;

  void SetUp() override {
    engine::Time::SetTimeScale(1.0f);
    engine::ui::Screen::Set({1280.0f, 720.0f});
    canvasObject = engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<engine::ui::RectTransform>();
    canvasObject->AddComponent<engine::ui::Canvas>();
    events = engine::SceneObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    colours = engine::SceneObject::Create("Colours")->AddComponent<ColourController>();
    // Distinct colours so every state can be told apart.
    colours->selectedColour = {1, 0, 0, 1};
    colours->defaultColour = {0, 0, 1, 1};
    colours->hoverBtnColour = {0, 1, 0, 1};
    colours->hoverAndSelectedBtnColour = {1, 1, 0, 1};
    colours->selectedIconColour = {1, 1, 1, 1};
    colours->defaultIconColour = {0.5f, 0.5f, 0.5f, 1};
  }
  // The time scale is set through a static call, so a test that changes it would otherwise pass it
  // on to the next.
  void TearDown() override { engine::Time::SetTimeScale(1.0f); }

  engine::SceneObject* Element(const char* name, glm::vec2 pos, glm::vec2 size = {100, 100},
                               engine::SceneObject* parent = nullptr) {
    auto* o = engine::SceneObject::Create(name);
    o->SetLayer(5);
    o->transform().SetParent(&(parent ? parent : canvasObject)->transform(), false);
    o->AddComponent<engine::ui::RectTransform>()->Place({0, 0}, {0, 0}, pos, size);
    return o;
  }

  // Components that read their configuration at creation are added to an inactive object,
  // configured, then woken by activating it (as a template's Instantiate does).
  engine::SceneObject* Inactive(const char* name, glm::vec2 pos, glm::vec2 size = {100, 100},
                                engine::SceneObject* parent = nullptr) {
    auto* o = Element(name, pos, size, parent);
    o->SetActive(false);
    return o;
  }

  // EndFrame comes after the step, so the step still sees the input just written. Click relies on
  // it: it sets mouseDown and mouseUp and never clears them itself.
  void Frame(float dt = 1.0f / 60.0f) {
    engine->Step(dt);
    events->input().EndFrame();
  }
  void Seconds(float s, float dt = 1.0f / 60.0f) {
    // Runs whole frames until the sum reaches s: 0.25 at the default step is about 15 frames. Zero
    // seconds runs none, and a dt of zero would never end.
    for (float t = 0.0f; t < s; t += dt) Frame(dt);
  }
  void MouseTo(glm::vec2 p) {
    events->input().mousePosition = p;
    Frame();
  }
  void Click(glm::vec2 p) {
    auto& in = events->input();
    in.mousePosition = p;
    in.mouseDown = in.mouseHeld = true;
    Frame();
    in.mouseHeld = false;
    in.mouseUp = true;
    Frame();
  }
  void KeyDown(engine::ui::UiKey k) {
    events->input().keysDown[static_cast<size_t>(k)] = true;
    Frame();
  }
};

inline void ExpectColour(glm::vec4 actual, glm::vec4 expected, const char* what = "") {
  SCOPED_TRACE(what);
  EXPECT_FLOAT_EQ(actual.r, expected.r);
  EXPECT_FLOAT_EQ(actual.g, expected.g);
  EXPECT_FLOAT_EQ(actual.b, expected.b);
  EXPECT_FLOAT_EQ(actual.a, expected.a);
}
